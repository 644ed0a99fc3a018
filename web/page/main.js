// The page around the program. The program itself (velmoran.js and
// velmoran.wasm, built from the C++ sources) does everything the screen
// shows, and the module's C++ side (web/bridge/) does every conversion:
// it decodes what the program writes for the screen, turns typed text
// into Shift-JIS and reads a grammar file as the grammar tool does. The
// page's script only moves bytes and text between the page and the
// module, and draws. Its parts, each a file of this folder:
//
//   state.js      the page's state, in one record
//   settings.js   the settings, as one table (kept, carried by links)
//   router.js     the address's hash: the screen (and its link) or the studio
//   door.js       the one door to the grammar studio
//   layout.js     the screen's size, from the window
//   screen.js     the screen's text and its scrollback
//   bell.js       the bell
//   program.js    the module's calls, and the clock the program starts at
//   line.js       the line speed's pace
//   run.js        one run of the program
//   input.js      the keyboard and the keys under the screen
//   grammar.js    the grammar file's controls; kept_grammar.js keeps it
//   built_in.js   a one-file page's own grammar, its shipped one
//   share.js      the link to the present screen
//   link_note.js  what of a link the page could not use, said
//   link.js       a grammar carried by a link
//   findings_count.js  the count of the findings listed below the screen
//   modes.js      the visit's modes: attract mode and the overlay
//   attract.js    attract mode, played by the module's reader
//   record.js     the recording and the pictures, downloaded
//   picture.js    the pictures, drawn one byte a column
import { state } from './state.js';
import { loadConstants, seedIgnored } from './program.js';
import { builtInGrammar } from './built_in.js';
import { sayIgnored } from './link_note.js';
import { router } from './router.js';
import { startSettings, settingsFromLink, settingsRows } from './settings.js';
import { openDoor } from './door.js';
import { fitScreen, followWindow } from './layout.js';
import { start } from './run.js';
import { followInput } from './input.js';
import { followGrammarControls, useLinkedGrammar } from './grammar.js';
import { loadChoice } from './kept_grammar.js';
import { followShare, grammarLink } from './share.js';
import { elements } from './elements.js';
import { resetScreen } from './screen.js';
import { modesFromLink, followAttractControl } from './modes.js';
import { followRecord, recordingText, screenPicture, recordingAnimation } from './record.js';

async function main() {
  // The screen, empty, with its cursor, while the module comes.
  resetScreen();
  // The door first: the studio's script, after this one, comes to it.
  const door = openDoor({
    // A grammar from the studio, for this visit.
    play(name, bytes) {
      state.choice = { name, bytes };
      start();
    },
    go: (view) => router.go(view),
    view: () => router.view(),
    grammarLink,
    builtInGrammar,
  });
  router.onView((view) => door.showView(view));
  // A link opened on the page that is already showing starts its screen,
  // saying what of it the page cannot use (before the module is there,
  // the first run reads the link as it then is).
  router.onLink(async (link) => {
    if (state.constants === null) return;
    sayIgnored([...seedIgnored(link), ...settingsFromLink(link)]);
    modesFromLink(link);
    await useLinkedGrammar(link, door);
    start();
  });
  door.showView(router.view());

  // The module's constants come with its first instance, which plays the
  // first run; until then nothing starts.
  state.constants = await loadConstants();
  const ignored = startSettings(router.link());
  sayIgnored([...seedIgnored(router.link()), ...ignored]);
  modesFromLink(router.link());

  followWindow();
  followInput();
  followGrammarControls(door, () => router.go('screen'));
  followShare();
  followAttractControl(start);
  followRecord();
  elements.restartButton.addEventListener('click', () => start());
  // For the page's tests, which walk the settings' table and read the
  // module's constants.
  window.velmoranPage.settings = settingsRows;
  window.velmoranPage.constants = state.constants;
  // The recording as Record gives it (text), the pictures as a canvas
  // and the animation's bytes, and whether attract mode plays.
  window.velmoranPage.recording = () => (state.run === null || state.run.module === null ? '' : recordingText());
  window.velmoranPage.picture = (size) => screenPicture(size);
  window.velmoranPage.animation = (size) => recordingAnimation(size);
  window.velmoranPage.attracting = () => state.run !== null && state.run.attract !== null;

  fitScreen();
  // The screen's font before the first run, so that nothing is laid out
  // twice (a page without the font goes on with the fallbacks).
  const fontReady = document.fonts
    ? document.fonts.load('16px "DotGothic16"', 'あA').catch(() => null)
    : Promise.resolve();
  await useLinkedGrammar(router.link(), door);
  // Else the file kept from the last visit, its findings shown as for a
  // file loaded now.
  if (state.choice === undefined) {
    state.choice = await loadChoice();
    if (state.choice !== null) door.grammarChosen({ ...state.choice, kept: true });
  }
  fontReady.then(() => {
    fitScreen();
    start();
  });
}

main();
