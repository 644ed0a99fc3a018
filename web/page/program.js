// The module as the screen uses it: an instance for each run, typed text
// into Shift-JIS, the chosen grammar file read as natterix reads it, the
// program's output led to the screen, the line's pace, and the clock the
// program starts at. The bridge's calls themselves are shared/bridge.js's.
import { resultBytes, cString, withGrammar, moduleConstants } from '../shared/bridge.js';
import { state } from './state.js';

export const utf8Decoder = new TextDecoder('utf-8');

// A fresh instance of the module, with the page's hooks: its reads go to
// module.reader(size), which the run that plays it sets.
function makeModule() {
  const hooks = {
    noInitialRun: true,
    // The single-file page carries the program inside it.
    ...(window.velmoranWasm ? { wasmBinary: window.velmoranWasm } : {}),
    stdin: () => null,
    awaitInput: (size) => hooks.reader(size),
    reader: () => new Promise(() => {}),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  return createVelmoran(hooks).then((module) => {
    module.hooks = hooks;
    latest = module;
    return module;
  });
}

// The instance made last, for the calls that depend on no run (the
// reading of a line speed); there is one once the constants are read.
let latest = null;

// An instance made ahead: the first, which the constants are read from
// before the first run plays it.
let ahead = null;

// The module's constants (shared/bridge.js), from the first instance.
export async function loadConstants() {
  ahead = ahead || makeModule();
  return moduleConstants(await ahead);
}

// The instance the next run will play, lent for a call of the bridge
// that leaves the program as it was (reading a link).
export async function spareModule() {
  ahead = ahead || makeModule();
  return ahead;
}

// The instance for the next run; reader(size) serves its reads.
export async function nextModule(reader) {
  const made = ahead || makeModule();
  ahead = null;
  const module = await made;
  module.hooks.reader = reader;
  return module;
}

// The line speed text names, as velmoran --baud reads it, or null: a
// speed of the module's list, spelt one way ("0x12c", " 300", "300.0"
// and "0300" are none).
export function lineSpeedOf(text) {
  const utf8 = cString(latest, text);
  const baud = latest._webScreenLineSpeed(utf8.at);
  latest._free(utf8.at);
  return baud > 0 ? baud : null;
}

// Typed text as the program reads it: Shift-JIS, a character CP932
// cannot hold sent as "?", converted in one call.
export function typedBytes(module, text) {
  const utf8 = cString(module, text);
  module._webScreenTyped(utf8.at, utf8.size);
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
  const GRAMMAR = state.constants.outcomes.grammar;
  return withGrammar(
    module,
    name,
    bytes,
    (n) => module._webGrammarRead(n),
    (outcome, result) => {
      let messages = [];
      if (outcome === GRAMMAR.findings) messages = utf8Decoder.decode(result).replace(/\n$/, '').split('\n');
      else module.FS.writeFile('/Natterix.dat', result);
      return { converted: outcome === GRAMMAR.converted, messages };
    },
  );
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
export function startSecond(seed) {
  const now = Math.floor(realNow.call(Date) / 1000);
  if (seed === undefined) return now;
  const span = state.constants.clockSeeds;
  return now - ((((now - seed) % span) + span) % span);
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
  const most = state.constants.clockSeeds - 1;
  return seed !== null && /^\d+$/.test(seed) && seed.length <= String(most).length && Number(seed) <= most
    ? Number(seed)
    : undefined;
}

// The link's seed when the page cannot use it, as link_note.js says it
// (the screen then plays the clock's seed), else none.
export function seedIgnored(link) {
  if (!link.has('seed') || linkSeed(link) !== undefined) return [];
  const takes = `a seed is 0 to ${state.constants.clockSeeds - 1}, so this screen has the clock's`;
  return [{ key: 'seed', value: link.get('seed'), takes }];
}

// The line's pace at baud bits a second (viewer/line_pace.h, in the
// module), on the page's clock (performance.now()).
export function linePace(module, baud) {
  module._webScreenPace(baud);
  return {
    // Another speed, from now on.
    speed(next) {
      module._webScreenPace(next);
      module._webScreenPaceQueued(performance.now());
    },
    queued: () => module._webScreenPaceQueued(performance.now()),
    arrived: (waiting) => module._webScreenPaceArrived(performance.now(), waiting),
    // How long from now until the next byte arrives, in milliseconds.
    wait: () => Math.max(0, module._webScreenPaceDue() - performance.now()),
  };
}
