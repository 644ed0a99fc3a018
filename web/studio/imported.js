// What natterix import could not carry of the file the studio imported
// last, listed above the source's own findings as natterix import prints
// it (file:line:column, the kind), the first of them and then how many
// more; gone when another source opens.
import { firstOf } from '../shared/files.js';
import { parts, el } from './elements.js';
import { FINDINGS_SHOWN } from './findings.js';

// name: the file imported, with its findings; null hides the list.
export function showImported(name, findings = []) {
  parts.importBox.hidden = name === null;
  parts.importList.textContent = '';
  if (name === null) return;
  const errors = findings.filter((f) => f.error).length;
  parts.importSummary.textContent =
    findings.length === 0
      ? `natterix import carried all of ${name}.`
      : `natterix import of ${name}: ${errors} error${errors === 1 ? '' : 's'}, ` +
        `${findings.length - errors} warning${findings.length - errors === 1 ? '' : 's'} (what the source cannot say).`;
  const { first, rest } = firstOf(findings, FINDINGS_SHOWN);
  for (const finding of first) {
    const item = el('li', {
      className: finding.error ? 'error' : 'warning',
      textContent: finding.text.replace(/\n$/, ''),
    });
    item.dataset.kind = finding.kind;
    parts.importList.append(item);
  }
  if (rest !== null) parts.importList.append(el('li', { className: 'more', textContent: rest }));
}
