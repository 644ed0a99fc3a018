// All of natterix check's findings about a grammar file chosen for the
// screen, in a place below it, where the program's own message says only
// the first; from there the file opens in the studio.
import { firstLines } from '../shared/files.js';
import { el, button } from './elements.js';
import { ask } from './calls.js';
import { openBytes, openLinked } from './source.js';
import { FINDINGS_SHOWN } from './findings.js';

// door: the page's door (window.velmoranPage).
export function showLoadedFindings(door) {
  const box = el('div', { id: 'loaded-findings', lang: 'en', hidden: true });
  door.placeBelowScreen(box);
  let latest = null;
  door.onGrammarChosen(async (chosen) => {
    latest = chosen;
    box.hidden = true;
    door.findingsBelow(null, box);
    // The shipped grammar, or a file the page refused unread.
    if (chosen === null || chosen.bytes === null) return;
    const { name, bytes } = chosen;
    if (chosen.linked) openLinked(name, bytes);
    let answer;
    try {
      answer = (await ask('checkFile', { name, bytes })).answer;
    } catch (e) {
      return;
    }
    if (latest !== chosen) return;
    box.textContent = '';
    box.hidden = answer.findings.length === 0;
    const errors = answer.findings.filter((f) => f.error).length;
    door.findingsBelow({ errors, warnings: answer.findings.length - errors }, box);
    if (answer.findings.length === 0) return;
    const lines = firstLines(
      answer.findings.map((f) => f.text.replace(/\n$/, '')),
      FINDINGS_SHOWN,
    );
    box.append(el('p', { textContent: `natterix check ${name}:` }), el('pre', { textContent: lines.join('\n') }));
    // The studio's own source is in the studio already.
    if (chosen.fromStudio) return;
    const edit = button('Edit it in the studio', 'loaded-edit');
    edit.addEventListener('click', async () => {
      if (await openBytes(name, bytes)) door.go('studio');
    });
    box.append(edit);
  });
}
