// The studio's state, in one record.
export const studio = {
  // The studio's own instance of the module (null until it is ready) and
  // the promise of it; the program never runs in it.
  module: null,
  ready: null,
  // The module's constants (shared/bridge.js's moduleConstants), with it.
  constants: null,
  // The editor (editor.js), once it is made.
  editor: null,
  // The source's name, for the findings and the downloads.
  sourceName: 'natterix.txt',
  // The last check's answer, and the wait for typing to stop.
  checked: null,
  checkTimer: 0,
};

const utf8Encoder = new TextEncoder();

// The editor's source, as the bytes of its file.
export const sourceBytes = () => utf8Encoder.encode(studio.editor.text());
