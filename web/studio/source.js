// The source in the editor: its draft kept as typing stops (and as the
// page goes), the shipped source and the starter, and a file opened in
// the studio: a UTF-8 source, or a Shift-JIS data file decoded into one.
import { readKept, keep, refusal } from '../shared/storage.js';
import { readChosenFile } from '../shared/files.js';
import { studio } from './state.js';
import { parts } from './elements.js';
import { ask, tellSource, tellChanges, tellName } from './calls.js';
import { refresh } from './findings.js';
import { showImported } from './imported.js';

const DRAFT_KEY = 'velmoran.studio.draft';
const CHECK_DELAY_MS = 300; // after typing stops
// The longest draft the browser's storage is asked to keep, in
// characters: a browser keeps 5 MB or so of an origin's text (and each
// keeping would make the whole text again as typing stops); a longer
// source lasts the visit, and says so.
const LONGEST_KEPT_DRAFT = 2000000;
// A draft longer than this, in characters, is kept as the page is hidden
// or goes, not as typing stops: making its text and keeping it takes the
// page's thread long enough to hold up a key (a tenth of a second at a
// million characters).
const LONGEST_DRAFT_KEPT_AT_PAUSES = 250000;

// The name of a source made in the studio rather than opened.
const UNTITLED = 'untitled.txt';

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
const say = (text) => {
  parts.note.textContent = text;
};

function keepDraft() {
  if (studio.keptApart !== null) {
    say(` (from ${studio.keptApart}: your own draft is kept apart, and My draft brings it back)`);
    return;
  }
  if (studio.editor.view.state.doc.length > LONGEST_KEPT_DRAFT) {
    keep(DRAFT_KEY, '');
    say(" (the draft is too long for the browser's storage to keep: download the source to keep it)");
    return;
  }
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

// An edit goes to the studio's worker at once (it is small); the check,
// and the draft's keeping, wait for typing to stop.
let replacing = false; // use() tells the worker the whole text itself
export function onChange(changes) {
  if (!replacing) {
    tellChanges(changes);
    studio.edited = true;
  }
  clearTimeout(studio.checkTimer);
  parts.section.dataset.settled = 'false';
  studio.checkTimer = setTimeout(() => {
    studio.checkTimer = 0;
    if (studio.editor.view.state.doc.length <= LONGEST_DRAFT_KEPT_AT_PAUSES) keepDraft();
    refresh();
  }, CHECK_DELAY_MS);
}

// The source: name and text; keptApart as studio.keptApart has it.
function use(name, text, { keptApart = null } = {}) {
  studio.keptApart = keptApart;
  studio.edited = false;
  parts.draftButton.hidden = keptApart === null;
  showImported(null);
  studio.sourceName = name;
  parts.nameLabel.textContent = name;
  studio.allFindings = false;
  replacing = true;
  studio.editor.setText(text);
  replacing = false;
  // The whole text rather than an edit of all of it.
  tellSource(name, text);
  keepDraft();
  clearTimeout(studio.checkTimer);
  studio.checkTimer = 0;
  refresh();
}

// The shipped grammar's source, and the name it goes by: the grammar a
// saved page carries built in goes by its own.
export const SHIPPED = 'natterix.txt';
export function shippedName(file) {
  const builtIn = file === SHIPPED ? window.velmoranPage.builtInGrammar() : null;
  return builtIn === null ? file : builtIn.name.replace(/\.dat$/i, '.txt');
}

export async function fetchText(file) {
  // A page saved from the studio: its shipped source is the grammar built
  // into it, read by the module (a data file decoded).
  const builtIn = file === SHIPPED ? window.velmoranPage.builtInGrammar() : null;
  if (builtIn !== null) {
    const source = (await ask('sourceText', { bytes: builtIn.bytes })).answer;
    if (source === null) throw new Error(`${builtIn.name} holds bytes that are no characters`);
    return source.text;
  }
  // The one-file page carries the studio's sources.
  if (window.velmoranStudioFiles) return window.velmoranStudioFiles[file];
  const response = await fetch(`studio/${file}`);
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  return response.text();
}
// Whether the author lets what they typed go for another source: asked
// only when they typed (a source kept apart from their draft leaves it as
// it was anyway).
function mayReplace(what) {
  if (!studio.edited || studio.keptApart !== null) return true;
  return window.confirm(
    `Replace the source you have been writing (${studio.sourceName}) with ${what}? Download it first to keep it.`,
  );
}

// New: an untitled source, its header and its start rule.
function useNew() {
  if (!mayReplace('a new, empty one')) return;
  const { headerLine, startSymbol, markers } = studio.constants;
  use(UNTITLED, `${headerLine}${markers.rule}${startSymbol}\n`);
}

// The source's name, as the author writes it (the findings, the downloads
// and the screen's "Grammar:" say it).
function nameSource() {
  const named = window.prompt('Name this source:', studio.sourceName);
  if (named === null || named.trim() === '' || /[/\\]/.test(named)) return;
  studio.sourceName = named.trim();
  parts.nameLabel.textContent = studio.sourceName;
  tellName(studio.sourceName);
  keepDraft();
}

async function useShipped(file) {
  if (!mayReplace(file === SHIPPED ? 'the shipped source' : 'the starter')) return;
  try {
    use(shippedName(file), await fetchText(file));
  } catch (e) {
    say(` (could not be had: ${e.message})`);
  }
}

// A grammar a link carried, opened as the source (once the editor is
// there), the author's own draft kept apart.
export async function openLinked(name, bytes) {
  if (studio.editor === null) {
    studio.linkedBytes = { name, bytes };
    return;
  }
  studio.linkedBytes = null;
  let source;
  try {
    source = (await ask('sourceText', { bytes })).answer;
  } catch (e) {
    source = null;
  }
  if (source === null) {
    say(" (the link's grammar holds bytes that are no characters, and cannot be opened here)");
    return;
  }
  use(name, source.text, { keptApart: 'a link' });
}

// Back to the author's own draft, from a linked source.
function backToDraft() {
  const draft = keptDraft();
  use(draft ? draft.name || studio.sourceName : studio.sourceName, draft ? draft.text : '');
}

// A file chosen or dropped in the studio: a Tracery grammar (.json) is
// imported, as imported is any file chosen with Import.
export async function openFile(file, { imported = /\.json$/i.test(file.name) } = {}) {
  await studio.ready;
  const read = await readChosenFile(file, studio.constants.largestGrammar, 'opened');
  if (read.refused !== undefined) {
    say(` (${read.refused})`);
    return;
  }
  if (imported) await importBytes(file.name, read.bytes);
  else await openBytes(file.name, read.bytes);
}

// A Tracery grammar or lists, by natterix import, opened as a new
// untitled source, the author's own draft kept apart; what the import
// could not carry listed as natterix import tells it.
async function importBytes(name, bytes) {
  let made;
  try {
    made = (await ask('importFile', { name, bytes })).answer;
  } catch (e) {
    say(` (${name} was not imported: ${e.message})`);
    return;
  }
  if (made.failed) {
    showImported(name, made.findings);
    say(` (${name} was not imported: see below)`);
    return;
  }
  use(UNTITLED, made.source, { keptApart: `an import of ${name}` });
  showImported(name, made.findings);
}

// A grammar file's bytes opened as the source; false when they cannot be.
export async function openBytes(name, bytes) {
  let source;
  try {
    source = (await ask('sourceText', { bytes })).answer;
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
  let again;
  try {
    again = (await ask('build')).answer;
  } catch (e) {
    again = {};
  }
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
  parts.shippedButton.addEventListener('click', () => useShipped(SHIPPED));
  parts.starterButton.addEventListener('click', () => useShipped('starter.txt'));
  parts.draftButton.addEventListener('click', backToDraft);
  parts.importInput.addEventListener('change', () => {
    const file = parts.importInput.files[0];
    parts.importInput.value = '';
    if (file) openFile(file, { imported: true });
  });
  parts.newButton.addEventListener('click', useNew);
  parts.nameButton.addEventListener('click', nameSource);
  parts.fileInput.addEventListener('change', () => {
    const file = parts.fileInput.files[0];
    parts.fileInput.value = '';
    if (file) openFile(file);
  });
  window.addEventListener('pagehide', () => {
    if (studio.editor !== null) keepDraft();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && studio.editor !== null) keepDraft();
  });
}
