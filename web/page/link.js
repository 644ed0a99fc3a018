// A grammar carried by the page's link, #g=…&seed=N: its bytes in raw
// deflate (the browser's own CompressionStream and DecompressionStream)
// spelt in base64url by natterix link's own rules, compiled into the module
// (web/bridge/link.cpp), so that the page and natterix link / unlink read
// each other's links. A link is a stranger's: what it carries is inflated
// no further than the page's largest grammar file, and any fault of it is
// one line.
import { cString, resultBytes } from '../shared/bridge.js';
import { state } from './state.js';
import { spareModule } from './program.js';

const utf8Decoder = new TextDecoder('utf-8');

// The name a grammar from a link goes by in findings and on the screen.
export const LINKED_NAME = 'linked.txt';

const streamOf = (bytes) => new Blob([bytes]).stream();

async function deflated(bytes) {
  return new Uint8Array(
    await new Response(streamOf(bytes).pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer(),
  );
}

// The bytes that compressed inflates to, or { refused } once they pass
// largest (the rest never inflated) or when they do not inflate.
async function inflated(compressed, largest) {
  const reader = streamOf(compressed).pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > largest) {
        reader.cancel().catch(() => {});
        return { refused: `its grammar is larger than the ${largest} bytes the page takes` };
      }
      chunks.push(value);
    }
  } catch (e) {
    return { refused: 'its grammar does not inflate: the link is cut or altered' };
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return { bytes };
}

// The grammar that g (a link's g parameter) carries: { bytes }, or
// { refused: why, in a few words }.
export async function grammarOfLink(g) {
  const module = await spareModule();
  const text = cString(module, `g=${g}`);
  let outcome;
  let result;
  try {
    outcome = module._webLinkGrammar(text.at);
    result = resultBytes(module).slice();
  } finally {
    module._webResultRelease();
    module._free(text.at);
  }
  if (outcome !== state.constants.outcomes.link.read) return { refused: utf8Decoder.decode(result) };
  return inflated(result, state.constants.largestGrammar);
}

// The link to bytes played at seed on this page (the page's address, the
// grammar, the seed), as natterix link --base makes it.
export async function linkOfGrammar(bytes, seed) {
  const module = await spareModule();
  const packed = await deflated(bytes);
  const base = cString(module, location.href.replace(/#.*$/, ''));
  const at = module._malloc(Math.max(packed.length, 1));
  if (at === 0) {
    module._free(base.at);
    throw new Error('the link does not fit in the memory of the page');
  }
  module.HEAPU8.set(packed, at);
  try {
    module._webLinkMake(base.at, at, packed.length, seed === null ? -1 : seed);
    return utf8Decoder.decode(resultBytes(module));
  } finally {
    module._webResultRelease();
    module._free(at);
    module._free(base.at);
  }
}
