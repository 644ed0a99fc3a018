// The count of the findings the studio lists below the screen about the
// screen's grammar file, on the status line, where a window of a laptop's
// height shows it: the list itself is below the fold there. A click on it
// brings the list into view.
import { elements } from './elements.js';

const counted = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

// counts: { errors, warnings }, or null (nothing listed); node: the list.
export function showFindingsCount(counts, node) {
  const { findingsCount } = elements;
  const total = counts === null ? 0 : counts.errors + counts.warnings;
  findingsCount.hidden = total === 0;
  if (total === 0) return;
  const parts = [];
  if (counts.errors > 0) parts.push(counted(counts.errors, 'error'));
  if (counts.warnings > 0) parts.push(counted(counts.warnings, 'warning'));
  findingsCount.textContent = `${parts.join(' and ')} below`;
  findingsCount.onclick = () => node.scrollIntoView({ block: 'start' });
}
