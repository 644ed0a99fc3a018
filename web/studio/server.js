// What answers the studio's questions about its source (verbs.js through
// an instance of the module): in the studio's worker (worker.js), so that
// the check and the phrases never hold up typing, or in the page itself
// when no worker can be had (calls.js). It holds its own copy of the
// source, kept in step with the editor by the editor's changes (a few
// bytes a key, whatever the source's size), and its bytes, made once per
// change when a question needs them.
import { Text, ChangeSet } from '@codemirror/state';
import * as verbs from './verbs.js';

const utf8Encoder = new TextEncoder();

// An abort of the module (its memory run out where no check asked first)
// leaves that instance unusable: the next question gets a fresh one.
const isAbort = (e) => e instanceof WebAssembly.RuntimeError || /Aborted/.test(String(e && e.message));

// makeModule(): a promise of a fresh instance of the module. Returns
// handle(message), which resolves to the reply to post (or null).
//   { type: 'source', name, text }   the whole source and its name
//   { type: 'changes', changes }     ChangeSet.toJSON() of an edit
//   { type: 'name', name }
//   { id, verb, args }               a question: { id, answer } or { id, error }
export function makeServer(makeModule) {
  let module = null;
  let doc = Text.empty;
  let name = '';
  let bytes = null;
  const source = () => {
    if (bytes === null) bytes = utf8Encoder.encode(doc.toString());
    return bytes;
  };

  // The rules of the last check, as one string: a check whose rules are
  // the same answers rules: null, so that the page is not sent them again
  // (a large source has hundreds of thousands).
  let rulesSent = '';
  const checkSource = (m) => {
    const checked = verbs.check(m, name, source());
    const rules = checked.rules.map((r) => `${r.name}\n${r.line}`).join('\n');
    if (rules === rulesSent) checked.rules = null;
    rulesSent = rules;
    return checked;
  };

  const answers = {
    constants: (m) => verbs.constants(m),
    check: checkSource,
    phrases: (m, { rule, seed, count }) => verbs.phrases(m, name, source(), rule, seed, count),
    derivation: (m, { rule, seed, index }) => verbs.derivation(m, name, source(), rule, seed, index),
    build: (m) => verbs.build(m, name, source()),
    uses: (m, { rule }) => verbs.uses(m, name, source(), rule),
    // A file of the studio's or the page's, not the source.
    checkFile: (m, file) => verbs.check(m, file.name, file.bytes),
    buildFile: (m, file) => verbs.build(m, file.name, file.bytes),
    sourceText: (m, file) => verbs.sourceText(m, file.bytes),
    importFile: (m, file) => verbs.importFile(m, file.name, file.bytes),
  };

  return async function handle(message) {
    if (message.type === 'source') {
      doc = Text.of(message.text.split('\n'));
      name = message.name;
      bytes = null;
      return null;
    }
    if (message.type === 'changes') {
      doc = ChangeSet.fromJSON(message.changes).apply(doc);
      bytes = null;
      return null;
    }
    if (message.type === 'name') {
      name = message.name;
      return null;
    }
    const answer = answers[message.verb];
    if (answer === undefined) return { id: message.id, error: `no such question: ${message.verb}` };
    try {
      if (module === null) module = await makeModule();
      const started = performance.now();
      const result = answer(module, message.args || {});
      return { id: message.id, answer: result, ms: performance.now() - started };
    } catch (e) {
      if (isAbort(e)) {
        module = null;
        return { id: message.id, error: 'the module ran out of memory on it, and was started afresh' };
      }
      return { id: message.id, error: e.message || String(e) };
    }
  };
}
