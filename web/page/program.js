// The module's C++ side (web/bridge.cpp) as the screen uses it: typed
// text into Shift-JIS, the chosen grammar file read as natterix reads it,
// the program's output led to the screen, and the clock the program
// starts at. The calls themselves are shared/bridge.js's.
import { GRAMMAR, resultBytes, cString, withGrammar } from '../shared/bridge.js';

export const utf8Decoder = new TextDecoder('utf-8');

// Typed text as the program reads it: Shift-JIS, a character CP932
// cannot hold sent as "?", converted in one call.
export function typedBytes(module, text) {
  const utf8 = cString(module, text);
  module._webEncodeTyped(utf8.at, utf8.size);
  module._free(utf8.at);
  const bytes = resultBytes(module).slice();
  module._webResultRelease();
  return bytes;
}

// The chosen grammar file read as the grammar tool (natterix) reads it:
// its own rule tells a UTF-8 source (converted by its encoder) from a
// Shift-JIS data file (used as it is). The data file goes where the
// program reads it; returns whether the file was converted, and the
// tool's findings, one line each, for a UTF-8 source it cannot convert.
// Called before main starts.
export function prepareGrammar(module, name, bytes) {
  return withGrammar(module, name, bytes, (n) => module._webReadGrammar(n), (outcome, result) => {
    let messages = [];
    if (outcome === GRAMMAR.FINDINGS) messages = utf8Decoder.decode(result).replace(/\n$/, '').split('\n');
    else module.FS.writeFile('/Natterix.dat', result);
    return { converted: outcome === GRAMMAR.CONVERTED, messages };
  });
}

// Standard output and standard error, reopened on a device of the page's
// own before main starts. Emscripten's stdout and stderr callbacks take
// a byte a call; a device takes each write(2) of the program whole,
// still in the module's memory, where the screen decoder reads it. Both
// descriptors are the one device, so the screen gets the bytes in the
// order they were written, as a pipe to sjisview does.
export function attachScreen(module, write) {
  const FS = module.FS;
  let major = 64;
  while (FS.getDevice(FS.makedev(major, 0))) major += 1;
  const device = FS.makedev(major, 0);
  FS.registerDevice(device, {
    write: (stream, heap, at, length) => {
      // Only the program writes here, from its own memory.
      if (heap.buffer !== module.HEAPU8.buffer) throw new Error('a write to the screen from outside the program');
      write(at, length);
      return length;
    },
  });
  FS.mkdev('/dev/screen', device);
  for (const fd of [1, 2]) {
    FS.close(FS.getStream(fd));
    FS.open('/dev/screen', 1 /* O_WRONLY */, 0, fd, fd);
  }
}

// The program seeds its random source once, as it starts, from the low
// 16 bits of the clock second (it reads the clock for nothing else). The
// page holds the module's clock still at one second while the program
// starts, so that the seed it shows is the one the program took: the
// present second, or for a link's seed N the latest second whose low 16
// bits are N, which replays that screen.
const realNow = Date.now;
export const SEED_SPAN = 0x10000;
export function startSecond(seed) {
  const now = Math.floor(realNow.call(Date) / 1000);
  if (seed === undefined) return now;
  return now - ((((now - seed) % SEED_SPAN) + SEED_SPAN) % SEED_SPAN);
}
export const holdClock = (second) => {
  Date.now = () => second * 1000;
};
export const releaseClock = () => {
  Date.now = realNow;
};

// The seed a link names (#seed=N), or undefined: a number the program's
// seed can be, else none.
export function linkSeed(link) {
  const seed = link.get('seed');
  return seed !== null && /^\d{1,5}$/.test(seed) && Number(seed) < SEED_SPAN ? Number(seed) : undefined;
}
