// The source in the editor: its draft kept as typing stops (and as the
// page goes), the shipped source and the starter, and a file opened in
// the studio: a UTF-8 source, or a Shift-JIS data file decoded into one.
import { readKept, keep, refusal } from '../shared/storage.js';
import { readChosenFile } from '../shared/files.js';
import { studio, sourceBytes } from './state.js';
import { parts } from './elements.js';
import { build, sourceText } from './calls.js';
import { refresh } from './findings.js';

const DRAFT_KEY = 'velmoran.studio.draft';
const CHECK_DELAY_MS = 300; // after typing stops

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
const say = (text) => {
  parts.note.textContent = text;
};

function keepDraft() {
  const refused = keep(DRAFT_KEY, JSON.stringify({ name: studio.sourceName, text: studio.editor.text() }));
  say(refused === null ? '' : ` (the draft is not kept: the browser's storage refused it: ${refusal(refused)})`);
}

// The draft kept from the last visit ({ name, text }), or null.
export function keptDraft() {
  try {
    const kept = JSON.parse(readKept(DRAFT_KEY));
    return kept && typeof kept.text === 'string' ? kept : null;
  } catch (e) {
    return null;
  }
}

// The check, and the draft's keeping, wait for typing to stop.
export function onChange() {
  clearTimeout(studio.checkTimer);
  studio.checkTimer = setTimeout(() => {
    keepDraft();
    refresh();
  }, CHECK_DELAY_MS);
}

function use(name, text) {
  studio.sourceName = name;
  parts.nameLabel.textContent = name;
  studio.editor.setText(text);
  keepDraft();
  clearTimeout(studio.checkTimer);
  refresh();
}

export async function fetchText(file) {
  const response = await fetch(`studio/${file}`);
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  return response.text();
}
async function useShipped(file) {
  try {
    use(file, await fetchText(file));
  } catch (e) {
    say(` (could not be had: ${e.message})`);
  }
}

// A file chosen or dropped in the studio.
export async function openFile(file) {
  await studio.ready;
  const read = await readChosenFile(file, studio.constants.largestGrammar, 'opened');
  if (read.refused !== undefined) {
    say(` (${read.refused})`);
    return;
  }
  openBytes(file.name, read.bytes);
}

// A grammar file's bytes opened as the source; false when they cannot be.
export function openBytes(name, bytes) {
  let source;
  try {
    source = sourceText(bytes);
  } catch (e) {
    say(` (${name} was not opened: ${e.message})`);
    return false;
  }
  if (source === null) {
    say(` (${name} was not opened: it holds bytes that are no Shift-JIS characters, which a source cannot hold)`);
    return false;
  }
  if (!source.decoded) {
    use(name, source.text);
    let utf8 = true;
    try {
      new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      utf8 = false;
    }
    if (!utf8) say(` (bytes of ${name} that are no UTF-8 show as \uFFFD)`);
    return true;
  }
  use(name.replace(/(\.dat)?$/i, '.txt'), source.text);
  // Built again, the source gives the file back, unless a character has
  // two Shift-JIS forms or the lines ended in CR LF.
  const again = build(studio.sourceName, sourceBytes());
  say(
    again.data && sameBytes(again.data, bytes)
      ? ` (from the Shift-JIS ${name})`
      : ` (from the Shift-JIS ${name}; its Natterix.dat is not byte for byte the file)`,
  );
  return true;
}

// The source's controls; keys typed just before the page goes are kept
// all the same.
export function followSourceControls() {
  parts.shippedButton.addEventListener('click', () => useShipped('natterix.txt'));
  parts.starterButton.addEventListener('click', () => useShipped('starter.txt'));
  parts.fileInput.addEventListener('change', () => {
    const file = parts.fileInput.files[0];
    parts.fileInput.value = '';
    if (file) openFile(file);
  });
  window.addEventListener('pagehide', () => {
    if (studio.editor !== null) keepDraft();
  });
}
