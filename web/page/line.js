// The line speed's pace: the program's bytes reach the screen as down a
// serial line, and whatever is shown after them waits its turn.
import { showPending } from './screen.js';

// At a line speed, the program's bytes (Shift-JIS, as they went down the
// line) reach the screen at a tenth of it a second, 8N1: a start bit,
// eight data bits and a stop bit a byte. Everything that is shown waits
// its turn behind them: the echo of typed lines, the program's end.
// showBytes(bytes) puts bytes that have come down the line on the screen.
export class Line {
  constructor(baud, showBytes) {
    this.bytesPerSecond = baud / 10;
    this.showBytes = showBytes;
    this.queue = [];       // Uint8Array of the program's bytes, or a function to call in its turn
    this.timer = 0;
    this.since = 0;        // when the line began its present stretch of work
    this.sent = 0;         // bytes shown in that stretch
    this.stopped = false;
  }
  get idle() {
    return this.queue.length === 0;
  }
  bytes(copy) {
    this.queue.push(copy);
    this.wake();
  }
  then(action) {
    if (this.idle && this.timer === 0) action();
    else this.queue.push(action);
    this.wake();
  }
  wake() {
    if (this.timer !== 0 || this.stopped || this.idle) return;
    this.since = performance.now();
    this.sent = 0;
    this.timer = setTimeout(() => this.tick(), 1000 / this.bytesPerSecond);
  }
  // Shows the bytes whose time has come, by the clock since the line
  // got busy, so that late timers do not slow the line down.
  tick() {
    this.timer = 0;
    if (this.stopped) return;
    let due = Math.floor((performance.now() - this.since) * this.bytesPerSecond / 1000) - this.sent;
    while (!this.idle && (due > 0 || typeof this.queue[0] === 'function')) {
      const head = this.queue[0];
      if (typeof head === 'function') {
        this.queue.shift();
        head();
        continue;
      }
      const take = Math.min(due, head.length);
      this.showBytes(head.subarray(0, take));
      this.sent += take;
      due -= take;
      if (take === head.length) this.queue.shift();
      else this.queue[0] = head.subarray(take);
    }
    showPending();
    if (this.idle) return;
    const next = (this.sent + 1) * 1000 / this.bytesPerSecond - (performance.now() - this.since);
    this.timer = setTimeout(() => this.tick(), Math.max(0, next));
  }
  // Another speed from now on.
  setBaud(baud) {
    this.bytesPerSecond = baud / 10;
    this.since = performance.now();
    this.sent = 0;
  }
  // Everything on the line at once, and the line no more.
  flush() {
    this.stopped = true;
    clearTimeout(this.timer);
    for (const head of this.queue.splice(0)) {
      if (typeof head === 'function') head();
      else this.showBytes(head);
    }
    showPending();
  }
  stop() {
    this.stopped = true;
    clearTimeout(this.timer);
    this.queue = [];
  }
}
