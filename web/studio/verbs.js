// The module's C++ side (web/bridge/) as the studio asks it, given an
// instance of the module in which the program never runs: the studio's
// worker holds one (worker.js), and the studio itself only when a worker
// cannot be had (calls.js). The calls themselves are shared/bridge.js's.
import { cString, withGrammar, moduleConstants } from '../shared/bridge.js';

const utf8Decoder = new TextDecoder('utf-8');

// The module's constants (the outcomes of its calls, the seeds, the
// markers, the page's limit), read once for each instance.
const constantsOf = new WeakMap();
export function constants(module) {
  if (!constantsOf.has(module)) constantsOf.set(module, moduleConstants(module));
  return constantsOf.get(module);
}

// [the call's number, a copy of its result's bytes], for the grammar
// file named name (null: no name).
function callWithGrammar(module, name, bytes, call) {
  return withGrammar(module, name, bytes, call, (answer, result) => [answer, result.slice()]);
}

// call(namePtr, rulePtr) with the rule's name (UTF-8; '' for 文) as a C
// string for the length of the call.
function withRule(module, rule, call) {
  const rulePtr = cString(module, rule).at;
  try {
    return call(rulePtr);
  } finally {
    module._free(rulePtr);
  }
}

// natterix check's findings of a grammar file, and its rules.
export function check(module, name, bytes) {
  const [, out] = callWithGrammar(module, name, bytes, (n) => module._webGrammarCheck(n));
  return JSON.parse(utf8Decoder.decode(out));
}

// count phrases of rule ('' : 文) with seed, without their derivations,
// or { failed } when the grammar does not load.
export function phrases(module, name, bytes, rule, seed, count) {
  return withRule(module, rule, (rulePtr) => {
    const [made, out] = callWithGrammar(module, name, bytes, (n) =>
      module._webGrammarSamplePhrases(n, rulePtr, seed, count),
    );
    const text = utf8Decoder.decode(out);
    return made === constants(module).outcomes.sample.notLoaded ? { failed: text } : JSON.parse(text);
  });
}

// The derivation of phrase index (from 0) of phrases' answer, alone, as
// natterix sample --trace bounds it; { failed } when the grammar does not
// load, { short } when the module's memory cannot take it.
export function derivation(module, name, bytes, rule, seed, index) {
  return withRule(module, rule, (rulePtr) => {
    const [made, out] = callWithGrammar(module, name, bytes, (n) =>
      module._webGrammarDerivePhrase(n, rulePtr, seed, index),
    );
    const text = utf8Decoder.decode(out);
    const SAMPLE = constants(module).outcomes.sample;
    if (made === SAMPLE.notLoaded) return { failed: text };
    if (made === SAMPLE.noMemory) return { short: text };
    return JSON.parse(text);
  });
}

// Where rule is defined and which pieces name it (webGrammarUses), or
// { failed } when the grammar does not load.
export function uses(module, name, bytes, rule) {
  return withRule(module, rule, (rulePtr) => {
    const [made, out] = callWithGrammar(module, name, bytes, (n) => module._webGrammarUses(n, rulePtr));
    const text = utf8Decoder.decode(out);
    return made === constants(module).outcomes.sample.notLoaded ? { failed: text } : JSON.parse(text);
  });
}

// natterix build's bytes, or the findings' lines.
export function build(module, name, bytes) {
  const GRAMMAR = constants(module).outcomes.grammar;
  const [outcome, out] = callWithGrammar(module, name, bytes, (n) => module._webGrammarRead(n));
  return outcome === GRAMMAR.findings
    ? { failed: utf8Decoder.decode(out) }
    : { data: out, asIs: outcome === GRAMMAR.asIs };
}

// natterix import of a Tracery grammar or lists (told apart as natterix
// import tells them without --from): { failed, source, findings: [{ line,
// column, error, kind, message, text }] }, the findings of the file named.
export function importFile(module, name, bytes) {
  const [, out] = callWithGrammar(module, name, bytes, (n) => module._webGrammarImport(n));
  return JSON.parse(utf8Decoder.decode(out));
}

// A grammar file as a source's text: a Shift-JIS data file decoded, a
// UTF-8 source as it is (its byte-order mark dropped), or null when a
// byte of it is no character.
export function sourceText(module, bytes) {
  const SOURCE = constants(module).outcomes.source;
  const [outcome, out] = callWithGrammar(module, null, bytes, () => module._webGrammarSourceText());
  if (outcome === SOURCE.already) return { text: utf8Decoder.decode(bytes).replace(/^\uFEFF/, ''), decoded: false };
  return outcome === SOURCE.decoded ? { text: utf8Decoder.decode(out), decoded: true } : null;
}
