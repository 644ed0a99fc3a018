// natterix check's findings of the source, listed beside the editor and
// marked on its lines, each going to its place, with its did-you-mean as
// a button; then the rules and phrases (phrases.js) of the source checked.
import { firstOf } from '../shared/files.js';
import { studio, sourceBytes } from './state.js';
import { parts, el } from './elements.js';
import { check } from './calls.js';
import { showRules, showPhrases } from './phrases.js';

export const FINDINGS_SHOWN = 200;

export function refresh() {
  if (studio.module === null || studio.editor === null) return;
  const bytes = sourceBytes();
  const started = performance.now();
  try {
    studio.checked = check(studio.sourceName, bytes);
  } catch (e) {
    parts.summary.textContent = `Not checked: ${e.message}.`;
    return;
  }
  parts.section.dataset.checkMs = (performance.now() - started).toFixed(1);
  showFindings(studio.checked.findings);
  studio.editor.showFindings(studio.checked.findings);
  showRules(studio.checked.rules);
  showPhrases(bytes);
  parts.section.dataset.refreshMs = (performance.now() - started).toFixed(1);
}

function showFindings(findings) {
  const errors = findings.filter((f) => f.error).length;
  parts.summary.textContent =
    findings.length === 0
      ? 'natterix check finds nothing.'
      : `${errors} error${errors === 1 ? '' : 's'}, ${findings.length - errors} warning${findings.length - errors === 1 ? '' : 's'}.`;
  parts.findingList.textContent = '';
  const { first, rest } = firstOf(findings, FINDINGS_SHOWN);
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
          refresh();
        }
      });
      item.append(' ', fix);
    }
    parts.findingList.append(item);
  }
  if (rest !== null) parts.findingList.append(el('li', { textContent: rest }));
}
