// What of a link the page could not use, said in one line below the
// screen, so that a link that names a wrong seed or setting does not just
// play a screen of the clock's: each value ignored, and what its key
// takes.
import { elements } from './elements.js';

// Where a link's value is quoted, at most this many characters of it.
const QUOTED = 24;

// items as prose: "a", "a and b", "a, b and c".
export function listed(items) {
  const words = items.map(String);
  return words.length < 2 ? words.join('') : `${words.slice(0, -1).join(', ')} and ${words[words.length - 1]}`;
}

const quoted = (value) => (value.length > QUOTED ? `${value.slice(0, QUOTED)}…` : value);

// ignored: [{ key, value, takes }], the values of a link the page did not
// use; none clears the line.
export function sayIgnored(ignored) {
  const parts = ignored.map(({ key, value, takes }) => `${key}=${quoted(value)} (${takes})`);
  elements.linkNote.textContent =
    parts.length === 0 ? '' : `The link's ${listed(parts)} ${parts.length === 1 ? 'was' : 'were'} ignored.`;
  elements.linkNote.hidden = parts.length === 0;
}
