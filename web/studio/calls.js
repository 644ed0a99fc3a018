// The studio's questions about its source, and about files, to the
// module's C++ side: put to the studio's worker (worker.js), which holds
// an instance of the module of its own, so that the page's thread only
// sends the editor's changes and draws the answers. Where no worker can be
// had (a browser or a policy that refuses one) the same server answers in
// the page itself, as slowly as the check takes.
import { makeServer } from './server.js';
import { studio } from './state.js';

let post = null; // sends a message to whichever server answers
let nextId = 1;
const waiting = new Map(); // id -> { message, resolve, reject }
// Every message since the last whole source, to be told again to a server
// that takes over from a failed worker.
let told = [];

function receive(reply) {
  const asked = waiting.get(reply.id);
  if (asked === undefined) return;
  waiting.delete(reply.id);
  if (reply.error !== undefined) asked.reject(new Error(reply.error));
  else asked.resolve({ answer: reply.answer, ms: reply.ms });
}

// The server in the page, for the rest of the visit: it is told the
// source again and answers every question still waiting.
function answerInPage(why) {
  studio.worker = `none (${why})`;
  const handle = makeServer(() =>
    createVelmoran({
      noInitialRun: true,
      print: () => {},
      printErr: (t) => console.warn(t),
      ...(window.velmoranWasm ? { wasmBinary: window.velmoranWasm } : {}),
    }),
  );
  let queue = Promise.resolve();
  post = (message) => {
    queue = queue
      .then(() => handle(message))
      .then((reply) => {
        if (reply !== null) receive(reply);
      });
  };
  for (const message of told) post(message);
  for (const { message } of waiting.values()) post(message);
}

// The worker: the site's studio/worker.js, or, in the one-file page
// (which carries the worker's text and the program's), one made from
// that text. Falls back to the page when either is refused.
export function startCalls() {
  const programUrl = new URL('velmoran.js', document.baseURI).href;
  let worker;
  try {
    if (window.velmoranWorkerSource) {
      worker = new Worker(URL.createObjectURL(new Blob([window.velmoranWorkerSource], { type: 'text/javascript' })));
    } else {
      worker = new Worker(new URL('studio/worker.js', document.baseURI).href);
    }
  } catch (e) {
    answerInPage(e.name || e.message);
    return;
  }
  studio.worker = window.velmoranWorkerSource ? 'made from the page' : 'studio/worker.js';
  worker.onmessage = (event) => receive(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    worker.terminate();
    answerInPage(event.message || 'the worker failed');
  };
  worker.postMessage({ type: 'start', programUrl, wasmBinary: window.velmoranWasm || null });
  post = (message) => worker.postMessage(message);
}

function tell(message) {
  if (message.type === 'source') told = [];
  told.push(message);
  post(message);
}

// The source as a whole (on opening one), its name, an edit of it.
export const tellSource = (name, text) => tell({ type: 'source', name, text });
export const tellName = (name) => tell({ type: 'name', name });
export const tellChanges = (changes) => tell({ type: 'changes', changes: changes.toJSON() });

// A question (server.js's verbs): resolves to { answer, ms } (the time
// the module took), rejects with the server's words.
export function ask(verb, args = {}) {
  return new Promise((resolve, reject) => {
    const message = { id: nextId, verb, args };
    nextId += 1;
    waiting.set(message.id, { message, resolve, reject });
    post(message);
  });
}
