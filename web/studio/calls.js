// The module's C++ side (web/bridge/) as the studio asks it, in an
// instance of the module of the studio's own, in which the program never
// runs. The calls themselves are shared/bridge.js's.
import { cString, withGrammar, moduleConstants } from '../shared/bridge.js';
import { studio } from './state.js';

export const utf8Decoder = new TextDecoder('utf-8');

// The studio's instance of the module, made once.
export function makeModule() {
  studio.ready = createVelmoran({
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  }).then((m) => {
    studio.module = m;
    studio.constants = moduleConstants(m);
    return m;
  });
  return studio.ready;
}

// [the call's number, a copy of its result's bytes], for the grammar
// file named name (null: no name).
function callWithGrammar(name, bytes, call) {
  return withGrammar(studio.module, name, bytes, call, (answer, result) => [answer, result.slice()]);
}

// natterix check's findings of a grammar file, and its rules.
export function check(name, bytes) {
  const [, out] = callWithGrammar(name, bytes, (n) => studio.module._webGrammarCheck(n));
  return JSON.parse(utf8Decoder.decode(out));
}

// count phrases of rule ('': the start symbol) with seed, or the findings' lines
// when the grammar does not load.
export function sample(name, bytes, rule, seed, count) {
  const module = studio.module;
  const rulePtr = cString(module, rule).at;
  try {
    const [made, out] = callWithGrammar(name, bytes, (n) => module._webGrammarSample(n, rulePtr, seed, count));
    const text = utf8Decoder.decode(out);
    return made < 0 ? { failed: text } : JSON.parse(text);
  } finally {
    module._free(rulePtr);
  }
}

// natterix build's bytes, or the findings' lines.
export function build(name, bytes) {
  const GRAMMAR = studio.constants.outcomes.grammar;
  const [outcome, out] = callWithGrammar(name, bytes, (n) => studio.module._webGrammarRead(n));
  return outcome === GRAMMAR.findings
    ? { failed: utf8Decoder.decode(out) }
    : { data: out, asIs: outcome === GRAMMAR.asIs };
}

// A grammar file as a source's text: a Shift-JIS data file decoded, a
// UTF-8 source as it is (its byte-order mark dropped), or null when a
// byte of it is no character.
export function sourceText(bytes) {
  const SOURCE = studio.constants.outcomes.source;
  const [outcome, out] = callWithGrammar(null, bytes, () => studio.module._webGrammarSourceText());
  if (outcome === SOURCE.already) return { text: utf8Decoder.decode(bytes).replace(/^\uFEFF/, ''), decoded: false };
  return outcome === SOURCE.decoded ? { text: utf8Decoder.decode(out), decoded: true } : null;
}
