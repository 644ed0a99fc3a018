// The page's state, in one record: what every part of the page reads and
// the part named beside each field changes.
export const state = {
  // The module's constants (shared/bridge.js's moduleConstants), once the
  // first instance of the module is there (main.js).
  constants: null,
  // Each setting's value by its name, as its row in settings.js has it.
  settings: {},
  // The visit's modes as its link names them (modes.js): { attract, overlay }.
  modes: { attract: false, overlay: false },
  // The current run (run.js), or null before the first one.
  run: null,
  // The grammar of this visit: the chosen file ({ name, bytes }), held
  // here whether or not the browser's storage keeps it, or null for the
  // shipped grammar; undefined until the first run has asked the storage
  // for the file kept from the last visit (grammar.js).
  choice: undefined,
  // The present run's seed (null before it has one) and whether its
  // grammar is the shipped one: a link carries only the seed (run.js).
  seed: null,
  shipped: true,
  // The screen's text (screen.js): the program's text not drawn yet, the
  // characters the screen holds, whether a draw is on its way.
  pending: '',
  shownChars: 0,
  drawScheduled: false,
  // The bell (bell.js): the page's sound, once the user let it have one.
  audio: null,
  flashTimer: 0,
};
