// The line speed's pace: the program's bytes (Shift-JIS, as they went
// down the line) reach the screen as down a serial line, by the module's
// pacer (program.js's linePace: viewer/line_pace.h, as sjisview paces
// them). Everything that is shown waits its turn behind them: the echo of
// typed lines, the program's end. This keeps only that order.
import { showPending } from './screen.js';

// pace: linePace's; showBytes(bytes) puts bytes that have come down the
// line on the screen.
export class Line {
  constructor(pace, showBytes) {
    this.pace = pace;
    this.showBytes = showBytes;
    this.queue = []; // Uint8Array of the program's bytes, or a function to call in its turn
    this.waiting = 0; // the bytes in the queue
    this.timer = 0;
    this.stopped = false;
  }
  get idle() {
    return this.queue.length === 0;
  }
  bytes(copy) {
    if (copy.length === 0) return;
    this.queue.push(copy);
    this.waiting += copy.length;
    this.pace.queued();
    this.wake();
  }
  then(action) {
    if (this.idle && this.timer === 0) action();
    else this.queue.push(action);
    this.wake();
  }
  wake() {
    if (this.timer !== 0 || this.stopped || this.idle) return;
    this.timer = setTimeout(() => this.tick(), this.pace.wait());
  }
  // Shows the bytes that have arrived by now, and what waited behind them.
  tick() {
    this.timer = 0;
    if (this.stopped) return;
    let due = this.pace.arrived(this.waiting);
    this.waiting -= due;
    while (!this.idle && (due > 0 || typeof this.queue[0] === 'function')) {
      const head = this.queue[0];
      if (typeof head === 'function') {
        this.queue.shift();
        head();
        continue;
      }
      const take = Math.min(due, head.length);
      this.showBytes(head.subarray(0, take));
      due -= take;
      if (take === head.length) this.queue.shift();
      else this.queue[0] = head.subarray(take);
    }
    showPending();
    if (this.idle) return;
    this.timer = setTimeout(() => this.tick(), this.pace.wait());
  }
  // Another speed from now on.
  setBaud(baud) {
    this.pace.speed(baud);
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
