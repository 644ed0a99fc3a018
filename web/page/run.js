// One run of the program: a fresh instance of the module, its input as
// typed, its output on the screen (at the line's pace, when there is a
// line speed), its clock held at the second it starts from.
import { firstLines } from '../shared/files.js';
import { resultBytes, cString } from '../shared/bridge.js';
import { state } from './state.js';
import { elements, say, touchOnly } from './elements.js';
import { router } from './router.js';
import { resetScreen, appendToScreen, showPending, scheduleDraw, cursor } from './screen.js';
import { BELL, ringBell } from './bell.js';
import { Line } from './line.js';
import {
  utf8Decoder,
  prepareGrammar,
  attachScreen,
  startSecond,
  holdClock,
  releaseClock,
  linkSeed,
  nextModule,
  linePace,
} from './program.js';
import { loadChoice } from './kept_grammar.js';
import { builtInGrammar } from './built_in.js';
import { Attract } from './attract.js';
import { attractBegun, attractEnded } from './modes.js';

// How long the program may work through input that was already there
// before the page draws and lets the browser take keys, in milliseconds;
// a read takes at most PIPE_BYTES of such input, so that the page gets
// the chance often (a pipe, too, hands over what it holds, not all that
// was written to it).
const BUSY_MS = 50;
const PIPE_BYTES = 256;

class Run {
  constructor() {
    this.input = []; // typed input not yet read, as Shift-JIS bytes
    this.ended = false; // the user ended the input
    this.waiting = null; // the program's read, while it waits
    this.busySince = 0; // when the page last let the browser in
    this.finished = false;
    this.module = null;
    this.baud = Number(state.settings.baud);
    this.line = null; // at a line speed, once the module is there
    this.attract = null; // attract mode's session, while it plays
    this.played = null; // the last one, for its recording
    this.status = null; // the program's exit status, once it ended
    this.startedMs = performance.now();
  }

  // Attract mode from the start, the reader's seed the screen's: the
  // module's session paces and shows the output, so no line of the
  // page's own.
  playByItself(seed) {
    this.line = null;
    this.attract = new Attract(this.module, seed, this.baud, {
      show: (text) => {
        this.show(text);
        showPending();
      },
      type: (bytes) => this.type(bytes),
      ended: () => this.attractOver(),
    });
    this.played = this.attract;
  }

  // A key or a tap: the reader gets up, the person takes the keys; the
  // program's output from now on comes as when a person plays.
  endAttract() {
    if (this.attract === null) return;
    const attract = this.attract;
    attract.end();
    if (this.attract === null) return; // the session's end came with it
    this.attract = null;
    if (this.baud > 0) this.line = this.newLine(this.baud);
    if (this.onAttractEnd) this.onAttractEnd(false);
  }

  // The session's steps are over: the program had ended.
  attractOver() {
    this.attract = null;
    showPending();
    if (this.onAttractEnd) this.onAttractEnd(true);
  }

  // The module this run plays, its line at the run's line speed.
  attach(module) {
    this.module = module;
    if (this.baud > 0) this.line = this.newLine(this.baud);
  }

  newLine(baud) {
    return new Line(linePace(this.module, baud), (bytes) => this.decode(bytes));
  }

  // The size bytes the program writes at at, in its memory: standard
  // error and standard output alike, in the order written, decoded by
  // the module a block at a time.
  write(at, size) {
    if (this.attract !== null) {
      this.attract.written(this.module.HEAPU8.slice(at, at + size));
      return;
    }
    if (this.line !== null) {
      this.line.bytes(this.module.HEAPU8.slice(at, at + size));
      return;
    }
    for (let done = 0; done < size;) {
      done += this.module._webScreenShow(at + done, size - done);
      this.show(utf8Decoder.decode(resultBytes(this.module)));
    }
  }

  // Bytes that have come down the line, decoded from a copy in the
  // module's memory.
  decode(bytes) {
    if (bytes.length === 0) return;
    const at = this.module._malloc(bytes.length);
    if (at === 0) throw new Error("the screen's bytes do not fit in the memory of the page");
    this.module.HEAPU8.set(bytes, at);
    for (let done = 0; done < bytes.length;) {
      done += this.module._webScreenShow(at + done, bytes.length - done);
      this.show(utf8Decoder.decode(resultBytes(this.module)));
    }
    this.module._free(at);
  }

  // A line speed chosen while the program runs takes effect at once:
  // what is on the line comes at the new speed, or all of it now.
  setBaud(baud) {
    this.baud = baud;
    // Attract mode keeps the speed it started at, as the terminal's does.
    if (this.module === null || this.attract !== null) return;
    if (baud === 0) {
      const line = this.line;
      this.line = null;
      if (line !== null) line.flush();
    } else if (this.line === null) {
      this.line = this.newLine(baud);
    } else {
      this.line.setBaud(baud);
    }
  }

  // What is shown in its turn: now, or after the bytes still on the line.
  inTurn(action) {
    if (this.line === null) action();
    else this.line.then(action);
  }

  // The output's end: a character cut off by it shows as a blank.
  endOutput() {
    this.module._webScreenEnd();
    this.show(utf8Decoder.decode(resultBytes(this.module)));
  }

  // Text for the screen; the bell rings instead of showing.
  show(text) {
    if (this.played === null) this.record(text);
    if (text.includes(BELL)) {
      for (const c of text) if (c === BELL) ringBell();
      text = text.replaceAll(BELL, '');
    }
    state.pending += text;
    if (text.includes('\n') || state.pending.length > 4096) scheduleDraw();
  }

  // A person's session is recorded as it shows (web/bridge/record.cpp):
  // the program's text and the echo of typed lines, at the page's clock.
  record(text) {
    if (text === '' || this.module === null) return;
    const utf8 = cString(this.module, text);
    this.module._webRecordShown(performance.now() - this.startedMs, utf8.at, utf8.size);
    this.module._free(utf8.at);
  }

  // The recording of this run so far, asciicast v2, rows rows high:
  // attract mode's, when the run began in it, else the person's.
  recording(rows) {
    if (this.played !== null) return this.played.recording(rows);
    this.module._webRecording(rows);
    const cast = resultBytes(this.module).slice();
    this.module._webResultRelease();
    return cast;
  }

  // The program reads at most size bytes: what is there of the input,
  // as from a pipe, else the next line typed, or null at the end of the
  // input.
  read(size) {
    releaseClock(); // the program has started, and seeded
    return new Promise((resolve) => {
      this.waiting = { size, resolve };
      this.deliver(false);
    });
  }

  // Serves the waiting read, if there is one and input to serve it.
  // fresh: the user just typed, so the program starts on it now. While
  // it goes on with input that was already there, the page lets the
  // browser draw and take keys every BUSY_MS of it.
  deliver(fresh) {
    if (this.waiting === null) return;
    if (this.input.length === 0 && !this.ended) {
      showPending(); // the program waits for the user
      return;
    }
    const { size, resolve } = this.waiting;
    this.waiting = null;
    const bytes = this.input.length > 0 ? this.take(Math.min(size, PIPE_BYTES)) : null;
    const now = performance.now();
    if (fresh) this.busySince = now;
    if (now - this.busySince < BUSY_MS) {
      resolve(bytes);
      return;
    }
    showPending();
    setTimeout(() => {
      this.busySince = performance.now();
      resolve(bytes);
    }, 0);
  }

  // At most size bytes from the front of the input.
  take(size) {
    const first = this.input[0];
    if (first.length <= size) {
      this.input.shift();
      return first;
    }
    this.input[0] = first.subarray(size);
    return first.subarray(0, size);
  }

  type(bytes) {
    this.input.push(bytes);
    this.deliver(true);
  }

  endInput() {
    this.ended = true;
    this.deliver(true);
  }
}

const FINDINGS_SHOWN = 50;

const isExitStatus = (e) => e && e.name === 'ExitStatus' && typeof e.status === 'number';

// Starts the program afresh, on the grammar of this visit, at the seed of
// the screen's link or the present second.
export async function start() {
  if (state.run !== null && state.run.line !== null) state.run.line.stop();
  if (state.run !== null && state.run.attract !== null) state.run.attract.stop();
  const current = new Run();
  state.run = current;
  resetScreen();
  state.seed = null;
  elements.seedLabel.textContent = '–';
  elements.shareLine.hidden = true;
  elements.restartButton.hidden = true;
  say('Starting…');
  if (state.choice === undefined) {
    const kept = await loadChoice();
    if (state.choice === undefined) state.choice = kept;
  }
  if (state.run !== current) return;
  // The shipped grammar is the module's own, or this page's own.
  const chosen = state.choice === null ? builtInGrammar() : state.choice;
  const module = await nextModule((size) => (state.run === current ? current.read(size) : new Promise(() => {})));
  if (state.run !== current) return;
  current.attach(module);
  attachScreen(module, (at, size) => state.run === current && current.write(at, size));
  if (chosen !== null) {
    elements.grammarLabel.textContent = chosen.name;
    let grammar;
    try {
      grammar = prepareGrammar(module, chosen.name, chosen.bytes);
    } catch (e) {
      say(`Not started: ${chosen.name} could not be converted (${e.message}).`);
      finish(current, null);
      return;
    }
    if (grammar.messages.length > 0) {
      const lines = firstLines(grammar.messages, FINDINGS_SHOWN);
      appendToScreen(document.createTextNode(lines.join('\n') + '\n'));
      say(`Not started: ${chosen.name} is a UTF-8 source that cannot be turned into Shift-JIS.`);
      finish(current, null);
      return;
    }
    if (grammar.converted) elements.grammarLabel.textContent = `${chosen.name} (UTF-8, converted)`;
  } else {
    elements.grammarLabel.textContent = 'the shipped grammar';
  }
  say(
    touchOnly.matches
      ? 'Running. Enter shows messages, l lists, . ends.'
      : 'Running. Enter shows messages, l lists, . ends; Ctrl-D at an empty prompt ends the input.',
  );
  if (!touchOnly.matches) elements.keyboard.focus();
  state.shipped = state.choice === null;
  const second = startSecond(linkSeed(router.link()));
  state.seed = second % state.constants.clockSeeds;
  elements.seedLabel.textContent = String(state.seed);
  if (state.modes.attract) {
    current.playByItself(state.seed);
    current.onAttractEnd = (over) => {
      attractEnded();
      if (over) finish(current, current.status);
      else say('Attract mode ended: the keys are yours.');
    };
    attractBegun();
    say('Attract mode: the forum plays by itself. A key or a tap ends it.');
  }
  let status;
  try {
    holdClock(second);
    status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    // What returning from main does: all pending output is written.
    module._fflush(0);
  } catch (e) {
    if (!isExitStatus(e)) {
      releaseClock();
      if (state.run !== current) return;
      showPending();
      say(`The program stopped on an error of the page: ${e}`);
      finish(current, null);
      return;
    }
    status = e.status;
  }
  releaseClock();
  if (state.run !== current) return;
  current.status = status;
  // In attract mode the session shows the output's end in its turn.
  if (current.attract !== null) {
    current.attract.programEnd();
    return;
  }
  current.inTurn(() => {
    if (state.run !== current) return;
    current.endOutput();
    showPending();
    finish(current, status);
  });
}

function finish(current, status) {
  current.finished = true;
  cursor.hidden = true;
  if (status !== null) say(`The program ended with exit status ${status}.`);
  elements.restartButton.hidden = false;
  if (!touchOnly.matches) elements.restartButton.focus();
}
