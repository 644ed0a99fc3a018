// The script's side of the module's bridge (web/bridge/), shared by the
// page (page/) and the grammar studio (studio/): the bytes a call leaves
// as its result, text handed over as a C string, a grammar file placed
// for the one call that takes it, and the module's constants (the numbers
// calls end with among them). These call the
// module's exports directly, never through ccall, so that they may run
// while main waits for input or is in the middle of a write.
const utf8Encoder = new TextEncoder();

// The bytes of the last call's result, a view into the module's memory
// that lasts until its next call.
export function resultBytes(module) {
  const at = module._webResultData();
  return module.HEAPU8.subarray(at, at + module._webResultSize());
}

// text in UTF-8 in the module's memory, with a NUL after it; the caller
// frees it (module._free(at)).
export function cString(module, text) {
  const bytes = utf8Encoder.encode(text);
  const at = module._malloc(bytes.length + 1);
  if (at === 0) throw new Error('the text does not fit in the memory of the page');
  module.HEAPU8.set(bytes, at);
  module.HEAPU8[at + bytes.length] = 0;
  return { at, size: bytes.length };
}

// Places bytes as the grammar file (named name, unless name is null),
// calls call(namePtr), and returns use(its number, a view of its result),
// after which the result is handed back to the module.
export function withGrammar(module, name, bytes, call, use) {
  const place = module._webGrammarPlace(bytes.length);
  if (place === 0) throw new Error('the file does not fit in the memory of the page');
  module.HEAPU8.set(bytes, place);
  const named = name === null ? null : cString(module, name);
  try {
    const answer = call(named === null ? 0 : named.at);
    return use(answer, resultBytes(module));
  } finally {
    module._webResultRelease();
    if (named !== null) module._free(named.at);
  }
}

// The module's constants, as webConstants (web/bridge/constants.cpp)
// gives them: the outcomes of its calls, the seeds, the grammar's markers,
// the page's limit, the line speeds.
export function moduleConstants(module) {
  module._webConstants();
  try {
    return JSON.parse(new TextDecoder('utf-8').decode(resultBytes(module)));
  } finally {
    module._webResultRelease();
  }
}
