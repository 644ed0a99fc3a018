// The studio's state, in one record.
export const studio = {
  // What answers the studio's questions (calls.js): its worker, or why
  // there is none; for the tests and the benchmark.
  worker: null,
  // The module's constants (shared/bridge.js's moduleConstants), as the
  // worker has them, and the promise of them.
  constants: null,
  ready: null,
  // The editor (editor.js), once it is made.
  editor: null,
  // The source's name, for the findings and the downloads.
  sourceName: 'natterix.txt',
  // The last check's answer, the wait for typing to stop, and the
  // refresh under way (findings.js).
  checked: null,
  checkTimer: 0,
  refreshing: false,
  refreshAgain: false,
  // Where the source came from when the author's own draft is kept apart
  // (not overwritten by this one) until they go back to it ('a link', an
  // import), else null; a linked grammar that came before the editor, to
  // open once it is there.
  keptApart: null,
  // The author has typed into the source since it was opened.
  edited: false,
  linkedBytes: null,
  // Findings shown in full rather than the first of them.
  allFindings: false,
};

const utf8Encoder = new TextEncoder();

// The editor's source, as the bytes of its file.
export const sourceBytes = () => utf8Encoder.encode(studio.editor.text());
