// Attract mode: the forum played by itself, as a reader would. Every
// decision is the module's (attract/attract_api.h, the terminal's own
// velmoran-attract's C++): what the reader types and when, when the
// screen shows what (at a line speed through the same pacer), and the
// recording. This only waits for each step's time, puts its text on the
// screen or its line into the program's input, and hands the program's
// output over.
const SHOW = 0;
const SEND = 1;
const NEED_OUTPUT = 2;

const utf8 = new TextDecoder('utf-8');

// module: the run's instance; seed: the reader's (the screen's seed, as
// the terminal's --seed N is both); baud: the line speed (0: none).
// show(text) puts text on the screen; type(bytes) gives the program a
// line; ended() hears of the end of the steps.
export class Attract {
  constructor(module, seed, baud, { show, type, ended }) {
    this.module = module;
    this.session = module._attractCreate(seed >>> 0, baud >>> 0);
    if (this.session === 0) throw new Error('attract mode does not fit in the memory of the page');
    this.actions = { show, type, ended };
    this.output = []; // the program's bytes not handed over yet
    this.programEnded = false;
    this.startMs = performance.now();
    this.timer = 0;
    this.step = null; // the kind of the step waiting for its time
    this.woken = false;
    this.stopped = false;
  }

  // The program wrote bytes (a copy); it ended.
  written(bytes) {
    this.output.push(bytes);
    this.wake();
  }
  programEnd() {
    this.programEnded = true;
    this.wake();
  }

  // The next steps, once the program has stopped writing (never from
  // inside one of its writes).
  wake() {
    if (this.woken || this.stopped) return;
    this.woken = true;
    setTimeout(() => {
      this.woken = false;
      this.steps(false);
    }, 0);
  }

  // The program's output so far, handed to the session.
  handOver() {
    const m = this.module;
    for (const bytes of this.output.splice(0)) {
      const at = m._malloc(Math.max(1, bytes.length));
      if (at === 0) throw new Error("the screen's bytes do not fit in the memory of the page");
      m.HEAPU8.set(bytes, at);
      m._attractOutput(this.session, at, bytes.length);
      m._free(at);
    }
  }

  // Does the steps that are due; at once: all of them up to the reader's
  // next line, whatever their time, and that line too. Returns when the
  // session waits for its time or for the program.
  steps(atOnce) {
    const m = this.module;
    clearTimeout(this.timer);
    this.timer = 0;
    for (;;) {
      // A step asked for and waited on is done, not asked for again.
      const kind = this.step !== null ? this.step : m._attractNext(this.session);
      this.step = null;
      if (kind === NEED_OUTPUT) {
        if (this.output.length > 0) this.handOver();
        else if (this.programEnded) m._attractEnded(this.session);
        else return;
        continue;
      }
      if (kind !== SHOW && kind !== SEND) {
        this.stop();
        this.actions.ended();
        return;
      }
      const wait = this.startMs + m._attractStepMs(this.session) - performance.now();
      if (!atOnce && wait > 0) {
        this.step = kind;
        this.timer = setTimeout(() => this.steps(false), wait);
        return;
      }
      const at = m._attractStepText(this.session);
      const text = m.HEAPU8.slice(at, at + m._attractStepTextSize(this.session));
      m._attractDone(this.session);
      if (kind === SHOW) {
        this.actions.show(utf8.decode(text));
      } else {
        this.actions.type(text);
        if (atOnce) return;
      }
    }
  }

  // The reader gets up: what it had in hand shows at once (the screen it
  // was reading, the line it was typing), and the session stops.
  end() {
    if (this.stopped) return;
    this.steps(true);
    this.stop();
  }

  stop() {
    this.stopped = true;
    clearTimeout(this.timer);
  }

  // The recording so far, asciicast v2, for rows rows and no timestamp
  // (a seeded session's recording is then the same wherever it is made).
  recording(rows) {
    const m = this.module;
    const at = m._attractRecording(this.session, rows, -1);
    const size = m._attractRecordingSize(this.session);
    return m.HEAPU8.slice(at, at + size);
  }

  // The session's memory back to the module; nothing more after this.
  destroy() {
    this.stop();
    if (this.session !== 0) this.module._attractDestroy(this.session);
    this.session = 0;
  }
}
