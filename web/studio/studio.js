// The grammar studio: a grammar's UTF-8 source in an editor (editor.js),
// checked by natterix's own checks as it is typed (findings.js), sampled
// with the steps that made each phrase (phrases.js), built into the
// Shift-JIS data file and played on the forum screen. Every answer comes
// from the module's C++ side (web/bridge/), in an instance of the
// module of the studio's own (calls.js); these scripts only move text and
// bytes and draw. The page opens it at #studio; everything between the
// two goes through the page's door (window.velmoranPage, page/door.js).
import { createEditor } from './editor.js';
import { ruleTools } from './rules.js';
import { studio, sourceBytes } from './state.js';
import { parts, el } from './elements.js';
import { startCalls, ask, tellSource } from './calls.js';
import {
  keptDraft,
  onChange,
  fetchText,
  openFile,
  openLinked,
  followSourceControls,
  SHIPPED,
  shippedName,
} from './source.js';
import { refresh } from './findings.js';
import { followPhraseControls } from './phrases.js';
import { showLoadedFindings } from './loaded.js';
import { onePageWith } from './one_page.js';

const door = window.velmoranPage;

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = el('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Share: the link to the source's screen, made by the page (at its seed,
// with its settings), shown and copied; past the longest link, why not.
async function share() {
  let made;
  try {
    made = await door.grammarLink(sourceBytes());
  } catch (e) {
    made = { tooLong: e.message };
  }
  if (made.tooLong !== undefined) {
    parts.shareLine.hidden = true;
    parts.note.textContent = ` (no link: ${made.tooLong})`;
    return;
  }
  parts.shareLink.value = made.link;
  parts.shareLine.hidden = false;
  parts.shareLink.select();
  try {
    await Promise.race([
      navigator.clipboard.writeText(made.link),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), 2000)),
    ]);
    parts.note.textContent = ` (link copied: ${made.link.length} characters)`;
  } catch (e) {
    parts.note.textContent = ` (the link is below, ${made.link.length} characters: copy it from there)`;
  }
}

// Save as a page: the one-file page with the source as its own grammar,
// the same bytes as web/single_file.py --grammar (one_page.js), downloaded;
// from the one-file page opened from disk too.
async function saveAsPage() {
  let saved;
  try {
    saved = await onePageWith(studio.sourceName, sourceBytes());
  } catch (e) {
    parts.note.textContent = ` (no page: ${e.message})`;
    return;
  }
  download('velmoran-page.html', new TextEncoder().encode(saved), 'text/html;charset=utf-8');
  parts.note.textContent = ` (saved as velmoran-page.html, ${(saved.length / (1024 * 1024)).toFixed(1)} MB, ${studio.sourceName} in it)`;
}

// Play, the downloads and the way back.
function followBar() {
  parts.playButton.addEventListener('click', () => door.play(studio.sourceName, sourceBytes()));
  parts.sourceButton.addEventListener('click', () =>
    download(studio.sourceName, sourceBytes(), 'text/plain;charset=utf-8'),
  );
  parts.dataButton.addEventListener('click', async () => {
    let made;
    try {
      made = (await ask('build')).answer;
    } catch (e) {
      parts.summary.textContent = `No Natterix.dat: ${e.message}.`;
      return;
    }
    if (made.failed !== undefined) {
      parts.summary.textContent = 'No Natterix.dat: the source cannot be turned into Shift-JIS (see the findings).';
      return;
    }
    download('Natterix.dat', made.data, 'application/octet-stream');
  });
  parts.shareButton.addEventListener('click', share);
  parts.savePageButton.addEventListener('click', saveAsPage);
  parts.closeLink.addEventListener('click', (event) => {
    event.preventDefault();
    door.go('screen');
  });
}

startCalls();
studio.ready = ask('constants').then(({ answer }) => {
  studio.constants = answer;
});
document.body.append(parts.section);
followSourceControls();
followPhraseControls();
followBar();
showLoadedFindings(door);
door.attachStudio({
  show(open) {
    parts.section.hidden = !open;
    if (open && studio.editor !== null) studio.editor.view.requestMeasure();
  },
  openFile,
});

(async () => {
  const draft = keptDraft();
  let text = draft ? draft.text : '';
  if (draft) studio.sourceName = draft.name || studio.sourceName;
  else {
    try {
      studio.sourceName = shippedName(SHIPPED);
      text = await fetchText(SHIPPED);
    } catch (e) {
      parts.note.textContent = ` (the shipped source could not be had: ${e.message})`;
    }
  }
  parts.nameLabel.textContent = studio.sourceName;
  await studio.ready;
  parts.seedInput.max = String(studio.constants.largestDistinctSeed);
  studio.editor = createEditor(parts.editorBox, text, onChange, studio.constants.markers, ruleTools());
  tellSource(studio.sourceName, text);
  // A draft from the last visit is the author's writing, not to be replaced unasked.
  studio.edited = draft !== null;
  if (studio.linkedBytes !== null) await openLinked(studio.linkedBytes.name, studio.linkedBytes.bytes);
  else await refresh();
  parts.section.dataset.ready = 'true';
})();
