// natterix check's findings of the source, listed beside the editor and
// marked on its lines, each going to its place, with its did-you-mean as
// a button; then the rules and phrases (phrases.js) of the source checked.
// The check runs in the studio's worker (calls.js): one at a time, and a
// check asked for while one runs waits for it and is then made once, of
// the source as it then stands.
import { firstOf } from '../shared/files.js';
import { studio } from './state.js';
import { parts, el } from './elements.js';
import { ask } from './calls.js';
import { showRules, showPhrases } from './phrases.js';

export const FINDINGS_SHOWN = 200;
// The most findings marked on their lines in the editor: marking tens of
// thousands (a large generated source) holds up the page's thread for
// half a second at each check. The list has them all.
const FINDINGS_MARKED = 2000;

export async function refresh() {
  if (studio.editor === null) return;
  if (studio.refreshing) {
    studio.refreshAgain = true;
    return;
  }
  studio.refreshing = true;
  try {
    do {
      studio.refreshAgain = false;
      await refreshOnce();
    } while (studio.refreshAgain);
  } finally {
    studio.refreshing = false;
  }
  // Settled: what shows is of the source as it stands (for the tests and
  // the benchmark).
  if (studio.checkTimer === 0) parts.section.dataset.settled = 'true';
}

async function refreshOnce() {
  const started = performance.now();
  let checked;
  try {
    checked = await ask('check');
  } catch (e) {
    parts.summary.textContent = `Not checked: ${e.message}.`;
    return;
  }
  // The source changed meanwhile: its own check comes next.
  if (studio.refreshAgain) return;
  // Rules unchanged (null): the last check's.
  const rulesChanged = checked.answer.rules !== null;
  if (!rulesChanged) checked.answer.rules = studio.checked !== null ? studio.checked.rules : [];
  studio.checked = checked.answer;
  parts.section.dataset.worker = studio.worker;
  parts.section.dataset.checkMs = checked.ms.toFixed(1);
  const drawn = performance.now();
  drawFindings();
  studio.editor.showFindings(studio.checked.findings.slice(0, FINDINGS_MARKED));
  if (rulesChanged) showRules(studio.checked.rules);
  // What the page's own thread spent on the answer (the benchmark's).
  parts.section.dataset.drawMs = (performance.now() - drawn).toFixed(1);
  parts.section.dataset.findings = String(studio.checked.findings.length);
  await showPhrases();
  parts.section.dataset.refreshMs = (performance.now() - started).toFixed(1);
}

// The findings of the last check: the first FINDINGS_SHOWN of them, and a
// button for the rest, until the author asks for all.
export function drawFindings() {
  const findings = studio.checked.findings;
  const errors = findings.filter((f) => f.error).length;
  parts.summary.textContent =
    findings.length === 0
      ? 'natterix check finds nothing.'
      : `${errors} error${errors === 1 ? '' : 's'}, ${findings.length - errors} warning${findings.length - errors === 1 ? '' : 's'}` +
        (findings.length > FINDINGS_MARKED ? ` (the first ${FINDINGS_MARKED} marked in the editor).` : '.');
  parts.findingList.textContent = '';
  const { first, rest } = firstOf(findings, studio.allFindings ? findings.length : FINDINGS_SHOWN);
  for (const finding of first) {
    const item = el('li', { className: finding.error ? 'error' : 'warning' });
    item.dataset.kind = finding.kind;
    item.dataset.line = finding.line;
    const text = el('button', { type: 'button', className: 'finding', textContent: finding.text.replace(/\n$/, '') });
    text.addEventListener('click', () => studio.editor.goTo(finding.line, finding.column));
    item.append(text);
    if (finding.fix) {
      const fix = el('button', { type: 'button', className: 'fix', textContent: `Write ${finding.fix.to}` });
      fix.addEventListener('click', () => {
        if (studio.editor.applyFix(finding)) {
          clearTimeout(studio.checkTimer);
          studio.checkTimer = 0;
          refresh();
        }
      });
      item.append(' ', fix);
    }
    parts.findingList.append(item);
  }
  if (rest !== null) {
    const more = el('button', { type: 'button', id: 'studio-all-findings', textContent: `${rest}: show them all` });
    more.addEventListener('click', () => {
      studio.allFindings = true;
      drawFindings();
    });
    parts.findingList.append(el('li', { className: 'more' }, more));
  }
}
