// The studio's worker: an instance of the module of its own, answering
// the studio's questions (server.js) off the page's thread. The page
// tells it first where the program is: velmoran.js beside the page (a
// worker of the site, which the site's worker-src 'self' allows), or
// already in front of this script (the one-file page's worker, made from
// text, which needs no fetch) with the WebAssembly's bytes.
import { makeServer } from './server.js';

let queue = Promise.resolve();
let handle = null;

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'start') {
    if (typeof createVelmoran === 'undefined') importScripts(message.programUrl);
    const options = {
      noInitialRun: true,
      print: () => {},
      printErr: (text) => console.warn(text),
      ...(message.wasmBinary
        ? { wasmBinary: message.wasmBinary }
        : { locateFile: (file) => new URL(file, message.programUrl).href }),
    };
    handle = makeServer(() => createVelmoran(options));
    return;
  }
  // One message at a time, in the order sent: an edit is in place before
  // the question asked after it.
  queue = queue
    .then(() => handle(message))
    .then((reply) => {
      if (reply !== null) self.postMessage(reply);
    });
};
