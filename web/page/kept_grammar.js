// The chosen grammar file, kept in the browser's storage (IndexedDB) for
// the next visit. The storage may refuse (its quota, a private window, no
// storage at all) or never answer; the page does not wait on it longer
// than STORE_WAIT_MS, and the file plays from memory for this visit.
import { storeAction, refusal } from '../shared/storage.js';
import { state } from './state.js';
import { elements } from './elements.js';

const STORE = 'grammar';
const STORE_WAIT_MS = 10000;

function answerWithin(promise) {
  return Promise.race([
    promise,
    new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error('no answer')), STORE_WAIT_MS);
    }),
  ]);
}

// Whether what the storage holds is a file as keepChoice keeps one: a
// name and the file's bytes, no larger than the page takes. Anything else
// (another version's record, a storage that lost part of it) is damaged.
const isKeptFile = (kept) =>
  kept !== null &&
  typeof kept === 'object' &&
  typeof kept.name === 'string' &&
  kept.name !== '' &&
  kept.bytes instanceof ArrayBuffer &&
  kept.bytes.byteLength <= state.constants.largestGrammar;

// The file kept from the last visit, or null (none, or no storage: the
// shipped grammar). A damaged one is dropped, and said beside the
// grammar's name, rather than played as a file on every visit.
export async function loadChoice() {
  let kept;
  try {
    kept = await answerWithin(storeAction(STORE, 'readonly', (s) => s.get('chosen')));
  } catch (e) {
    return null;
  }
  if (kept === undefined) return null;
  if (isKeptFile(kept)) return { name: kept.name, bytes: new Uint8Array(kept.bytes) };
  storeAction(STORE, 'readwrite', (s) => s.delete('chosen')).catch(() => {});
  elements.grammarNote.textContent = ' (the grammar kept from your last visit is damaged; playing the shipped one)';
  return null;
}

// Keeps chosen for the next visit, and says beside the grammar's name
// when the storage would not; then the file kept before goes too, so
// that the next visit starts with the shipped grammar.
export async function keepChoice(chosen) {
  elements.grammarNote.textContent = '';
  try {
    if (chosen === null) await answerWithin(storeAction(STORE, 'readwrite', (s) => s.delete('chosen')));
    else
      await answerWithin(
        storeAction(STORE, 'readwrite', (s) => s.put({ name: chosen.name, bytes: chosen.bytes.buffer }, 'chosen')),
      );
  } catch (e) {
    if (chosen !== null) storeAction(STORE, 'readwrite', (s) => s.delete('chosen')).catch(() => {});
    if (state.choice !== chosen) return;
    elements.grammarNote.textContent =
      chosen === null
        ? ` (the browser's storage did not forget the last file: ${refusal(e)})`
        : ` (for this visit only: the browser's storage did not keep it: ${refusal(e)})`;
  }
}
