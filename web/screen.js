// The page around the program. The program itself (velmoran.js and
// velmoran.wasm, built from the C++ sources) does everything the screen
// shows, and the module's C++ side (web/bridge.cpp) does every conversion:
// it decodes what the program writes for the screen, turns typed text
// into Shift-JIS and reads a grammar file as the grammar tool does. This
// script only moves bytes and text between the page and the module, and
// draws: it puts the program's text on the screen, echoes what is typed
// and hands it to the program when it reads, rings the bell, keeps the
// scrollback, and puts the chosen grammar file where the program looks
// for it. Around that it sizes the screen to the window, paces the
// program's bytes at a line speed, holds the module's clock at the
// second a run starts (its seed, or a link's), and makes the link that
// replays it.
'use strict';

(() => {
  const screenBox = document.getElementById('screen');
  const screenText = document.getElementById('text');
  const keyboard = document.getElementById('keyboard');
  const statusLine = document.getElementById('status');
  const restartButton = document.getElementById('restart');
  const grammarLabel = document.getElementById('grammar-name');
  const fileInput = document.getElementById('grammar-file');
  const shippedButton = document.getElementById('shipped');
  const soundButton = document.getElementById('sound');
  const grammarNote = document.getElementById('grammar-note');
  const header = document.querySelector('header');
  const keybar = document.getElementById('keybar');
  const statusBox = document.querySelector('.status');
  const seedLabel = document.getElementById('seed');
  const shareButton = document.getElementById('share');
  const shareLine = document.querySelector('.share-line');
  const shareLink = document.getElementById('share-link');
  const themeChoice = document.getElementById('theme');
  const baudChoice = document.getElementById('baud');
  const crtButton = document.getElementById('crt');

  // ---- Settings: the theme, the line speed, the CRT look ----------------

  const THEMES = [...themeChoice.options].map((o) => o.value);
  const BAUDS = [...baudChoice.options].map((o) => Number(o.value));
  const remembered = (key, fallback) => {
    try {
      return localStorage.getItem(key) ?? fallback;
    } catch (e) {
      return fallback;
    }
  };
  const remember = (key, value) => {
    try {
      localStorage.setItem(key, value);
    } catch (e) {
      // A page opened from disk may have no storage: the setting lasts the visit.
    }
  };
  const settings = {
    theme: remembered('velmoran.theme', 'white'),
    baud: Number(remembered('velmoran.baud', '0')),
    crt: remembered('velmoran.crt', '0') === '1',
  };
  if (!THEMES.includes(settings.theme)) settings.theme = 'white';
  if (!BAUDS.includes(settings.baud)) settings.baud = 0;

  // What a link says (#seed=N&theme=…&baud=…); a value it names wrongly
  // is left out.
  function readLink() {
    const link = new URLSearchParams(location.hash.slice(1));
    const named = {};
    const seed = link.get('seed');
    if (seed !== null && /^\d{1,5}$/.test(seed) && Number(seed) <= 0xffff) named.seed = Number(seed);
    if (THEMES.includes(link.get('theme'))) named.theme = link.get('theme');
    const baud = Number(link.get('baud'));
    if (link.has('baud') && BAUDS.includes(baud)) named.baud = baud;
    return named;
  }
  const linked = readLink();
  if (linked.theme !== undefined) settings.theme = linked.theme;
  if (linked.baud !== undefined) settings.baud = linked.baud;

  function showSettings() {
    for (const theme of THEMES) document.body.classList.toggle(`theme-${theme}`, theme === settings.theme);
    themeChoice.value = settings.theme;
    baudChoice.value = String(settings.baud);
    screenBox.classList.toggle('crt', settings.crt);
    crtButton.setAttribute('aria-pressed', settings.crt ? 'true' : 'false');
  }
  themeChoice.addEventListener('change', () => {
    settings.theme = themeChoice.value;
    remember('velmoran.theme', settings.theme);
    showSettings();
  });
  baudChoice.addEventListener('change', () => {
    settings.baud = Number(baudChoice.value);
    remember('velmoran.baud', String(settings.baud));
    showSettings();
    if (run !== null && !run.finished) run.setBaud(settings.baud);
  });
  crtButton.addEventListener('click', () => {
    settings.crt = !settings.crt;
    remember('velmoran.crt', settings.crt ? '1' : '0');
    showSettings();
  });

  // ---- The screen's size --------------------------------------------------

  // The screen is 40em wide (80 columns of 0.5em) and --rows of 1.25em
  // high, with 0.5em of padding around and a 2px border. Its font size is
  // the most that the window has room for: all 80 columns always, and 25
  // rows, as an 80x25 monitor, where the height allows; a short window
  // (a phone held sideways) keeps fewer rows before it takes smaller text.
  const COLUMNS_EM = 40;
  const ROW_EM = 1.25;
  const PADDING_EM = 1;
  const BORDERS_PX = 4;
  // A pixel more than the 80 columns, so that glyph advances rounded up
  // never push the 80th column to the next row (the 81st needs 0.5em).
  const SLACK_PX = 1;
  const FULL_ROWS = 25;
  const FEWEST_ROWS = 12;
  const READABLE_PX = 16;
  function fitScreen() {
    const side = 8;   // main's padding, each side (style.css)
    const beside = getComputedStyle(keybar).display !== 'none' && getComputedStyle(keybar).gridColumnStart === '2';
    const keysWide = beside ? keybar.offsetWidth + 8 : 0;
    const keysHigh = getComputedStyle(keybar).display !== 'none' && !beside ? keybar.offsetHeight + 6 : 0;
    const roomWidth = document.documentElement.clientWidth - 2 * side - BORDERS_PX - SLACK_PX - keysWide;
    const hint = document.querySelector('.rotate-hint');
    const roomHeight = window.innerHeight - header.offsetHeight - statusBox.offsetHeight - keysHigh - hint.offsetHeight -
      BORDERS_PX - 16;
    const byWidth = Math.max(1, roomWidth / (COLUMNS_EM + PADDING_EM));
    const byHeight = (rows) => Math.max(1, roomHeight / (rows * ROW_EM + PADDING_EM));
    let rows = FULL_ROWS;
    let size = Math.min(byWidth, byHeight(rows));
    if (size < READABLE_PX && byWidth > size) {
      const wanted = Math.min(byWidth, READABLE_PX);
      rows = Math.max(FEWEST_ROWS, Math.min(FULL_ROWS, Math.floor((roomHeight / wanted - PADDING_EM) / ROW_EM)));
      size = Math.min(byWidth, byHeight(rows));
    }
    // A portrait phone has the height: it keeps the width's size.
    if (window.innerHeight > window.innerWidth && byHeight(rows) < byWidth) size = byWidth;
    // Whole hundredths of a pixel, rounded down, so that 80 columns never
    // come out a hair wider than the room.
    size = Math.floor(size * 100) / 100;
    document.documentElement.style.setProperty('--screen-size', `${size}px`);
    document.documentElement.style.setProperty('--rows', rows);
    screenBox.scrollTop = screenBox.scrollHeight;
  }
  window.addEventListener('resize', fitScreen);
  window.addEventListener('orientationchange', fitScreen);

  // ---- The screen ------------------------------------------------------

  const BELL = '\u0007';

  // The screen keeps this much text, as a terminal keeps its scrollback.
  const SCROLLBACK_CHARS = 2000000;
  let pending = '';     // the program's text not drawn yet
  let shownChars = 0;
  const typing = document.createElement('span');
  typing.className = 'echo typing';
  const cursor = document.createElement('span');
  cursor.className = 'cursor';
  cursor.textContent = ' ';

  // The screen is blocks of whole lines, then the line being written: the
  // program's text and the echo of typed lines as pieces inline before
  // the typing and the cursor. A block, once there, is not laid out again,
  // so a draw costs what it adds rather than the whole scrollback.
  const BLOCK_CHARS = 16384;
  const isBlock = (node) => node.nodeName === 'DIV';

  function resetScreen() {
    screenText.textContent = '';
    pending = '';
    shownChars = 0;
    typing.textContent = '';
    cursor.hidden = false;
    screenText.append(typing, cursor);
  }

  // Moves the pieces of the line being written, through the last line end
  // among them, into blocks of about BLOCK_CHARS, cut after line ends; the
  // text after that line end stays on the line being written.
  function sealLines() {
    let last = typing.previousSibling;
    while (last !== null && !isBlock(last) && !last.textContent.includes('\n')) last = last.previousSibling;
    if (last === null || isBlock(last)) return;
    if (last.nodeType === Node.TEXT_NODE) {
      const cut = last.data.lastIndexOf('\n') + 1;
      if (cut < last.data.length) last.splitText(cut);
    }
    const anchor = last.nextSibling;
    let first = last;
    while (first.previousSibling !== null && !isBlock(first.previousSibling)) first = first.previousSibling;
    const pieces = [];
    for (let piece = first; piece !== anchor; piece = piece.nextSibling) pieces.push(piece);

    let block = null;
    let room = 0;
    let rows = 0;
    const add = (node) => {
      if (block === null) {
        block = document.createElement('div');
        room = BLOCK_CHARS;
        rows = 0;
      }
      const text = node.textContent;
      block.append(node);
      room -= text.length;
      for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) rows += 1;
    };
    // A block's height before it is laid out, for the scroll bar (style.css).
    const close = () => {
      block.style.setProperty('--rows', rows);
      screenText.insertBefore(block, anchor);
      block = null;
    };
    const roomLeft = () => (block === null ? BLOCK_CHARS : room);
    for (const piece of pieces) {
      if (piece.nodeType !== Node.TEXT_NODE || piece.data.length <= roomLeft()) {
        add(piece);
        if (room <= 0) close();
        continue;
      }
      // A long stretch of text is cut after line ends; a line longer than
      // a block is a block of its own.
      const text = piece.data;
      piece.remove();
      let from = 0;
      while (from < text.length) {
        const left = roomLeft();
        if (text.length - from <= left) {
          add(document.createTextNode(text.slice(from)));
          if (room <= 0) close();
          break;
        }
        let cut = text.lastIndexOf('\n', from + left - 1) + 1;
        if (cut <= from) {
          if (block !== null) {
            close();
            continue;
          }
          cut = text.indexOf('\n', from + left) + 1 || text.length;
        }
        add(document.createTextNode(text.slice(from, cut)));
        close();
        from = cut;
      }
    }
    if (block !== null) close();
  }

  // The oldest text past the scrollback goes: whole pieces, then the
  // front of the oldest one left.
  function trimFront(parent, excess) {
    while (excess > 0 && parent.firstChild !== null && parent.firstChild !== typing) {
      const first = parent.firstChild;
      const length = first.textContent.length;
      if (length <= excess) {
        first.remove();
        excess -= length;
      } else {
        if (first.nodeType === Node.TEXT_NODE) first.deleteData(0, excess);
        else trimFront(first, excess);
        excess = 0;
      }
    }
  }

  function appendToScreen(node) {
    screenText.insertBefore(node, typing);
    grown(node.textContent.length);
  }
  // What the screen does once it holds added more characters.
  function grown(added) {
    shownChars += added;
    sealLines();
    if (shownChars > SCROLLBACK_CHARS) {
      trimFront(screenText, shownChars - SCROLLBACK_CHARS);
      shownChars = SCROLLBACK_CHARS;
    }
  }

  // Draws the program's text that came since the last draw: the page
  // draws when the program waits or ends, and now and then while it works
  // through input that was already there (a pasted block).
  function showPending() {
    if (pending === '') return;
    // Of a stretch longer than the scrollback, only its end would stay.
    if (pending.length > SCROLLBACK_CHARS) pending = pending.slice(-SCROLLBACK_CHARS);
    // Text drawn a little at a time (at a line speed) goes on the line's
    // own text rather than into a node of its own each time.
    const last = typing.previousSibling;
    if (last !== null && last.nodeType === Node.TEXT_NODE) {
      last.appendData(pending);
      const added = pending.length;
      pending = '';
      grown(added);
      screenBox.scrollTop = screenBox.scrollHeight;
      return;
    }
    appendToScreen(document.createTextNode(pending));
    pending = '';
    screenBox.scrollTop = screenBox.scrollHeight;
  }
  let drawScheduled = false;
  function scheduleDraw() {
    if (drawScheduled) return;
    drawScheduled = true;
    setTimeout(() => {
      drawScheduled = false;
      showPending();
    }, 0);
  }

  // A line of the page's own (not the program's) below the screen.
  function say(text) {
    statusLine.textContent = text;
  }

  // ---- The bell --------------------------------------------------------

  let audio = null;
  let muted = localStorage.getItem('velmoran.muted') === '1';
  function showSound() {
    soundButton.textContent = muted ? 'Bell: muted' : 'Bell: sound';
    soundButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  soundButton.addEventListener('click', () => {
    muted = !muted;
    localStorage.setItem('velmoran.muted', muted ? '1' : '0');
    showSound();
    keyboard.focus();
  });
  // Browsers let a page make sound only after the user did something.
  function wakeAudio() {
    if (audio === null && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }
  let flashTimer = 0;
  function ringBell() {
    screenBox.classList.add('flash');
    clearTimeout(flashTimer);
    flashTimer = setTimeout(() => screenBox.classList.remove('flash'), 150);
    if (muted || audio === null) return;
    const now = audio.currentTime;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 880;
    gain.gain.setValueAtTime(0.08, now);
    gain.gain.setValueAtTime(0, now + 0.12);
    tone.connect(gain).connect(audio.destination);
    tone.start(now);
    tone.stop(now + 0.13);
  }

  // ---- The module's C++ side (web/bridge.cpp) ---------------------------

  // The calls themselves are web/bridge.js's.
  const utf8Decoder = new TextDecoder('utf-8');
  const { GRAMMAR, resultBytes, cString, withGrammar } = velmoranBridge;

  // Typed text as the program reads it: Shift-JIS, a character CP932
  // cannot hold sent as "?", converted in one call.
  function typedBytes(module, text) {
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
  function prepareGrammar(module, name, bytes) {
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
  function attachScreen(module, write) {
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

  // ---- The line speed ----------------------------------------------------

  // At a line speed, the program's bytes (Shift-JIS, as they went down the
  // line) reach the screen at a tenth of it a second, 8N1: a start bit,
  // eight data bits and a stop bit a byte. Everything that is shown waits
  // its turn behind them: the echo of typed lines, the program's end.
  // showBytes(bytes) puts bytes that have come down the line on the screen.
  class Line {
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

  // ---- The clock the program starts at ------------------------------------

  // The program seeds its random source once, as it starts, from the low
  // 16 bits of the clock second (it reads the clock for nothing else). The
  // page holds the module's clock still at one second while the program
  // starts, so that the seed it shows is the one the program took: the
  // present second, or for a link's seed N the latest second whose low 16
  // bits are N, which replays that screen.
  const realNow = Date.now;
  const SEED_SPAN = 0x10000;
  function startSecond(seed) {
    const now = Math.floor(realNow.call(Date) / 1000);
    if (seed === undefined) return now;
    return now - ((((now - seed) % SEED_SPAN) + SEED_SPAN) % SEED_SPAN);
  }
  const holdClock = (second) => {
    Date.now = () => second * 1000;
  };
  const releaseClock = () => {
    Date.now = realNow;
  };

  // ---- One run of the program -------------------------------------------

  let run = null;   // the current run, or null before the first one

  // How long the program may work through input that was already there
  // before the page draws and lets the browser take keys, in milliseconds;
  // a read takes at most PIPE_BYTES of such input, so that the page gets
  // the chance often (a pipe, too, hands over what it holds, not all that
  // was written to it).
  const BUSY_MS = 50;
  const PIPE_BYTES = 256;

  class Run {
    constructor() {
      this.input = [];        // typed input not yet read, as Shift-JIS bytes
      this.ended = false;     // the user ended the input
      this.waiting = null;    // the program's read, while it waits
      this.busySince = 0;     // when the page last let the browser in
      this.finished = false;
      this.module = null;
      this.line = settings.baud > 0 ? new Line(settings.baud, (bytes) => this.decode(bytes)) : null;
    }

    // The size bytes the program writes at at, in its memory: standard
    // error and standard output alike, in the order written, decoded by
    // the module a block at a time.
    write(at, size) {
      if (this.line !== null) {
        this.line.bytes(this.module.HEAPU8.slice(at, at + size));
        return;
      }
      for (let done = 0; done < size;) {
        done += this.module._webShowOutput(at + done, size - done);
        this.show(utf8Decoder.decode(resultBytes(this.module)));
      }
    }

    // Bytes that have come down the line, decoded from a copy in the
    // module's memory.
    decode(bytes) {
      if (bytes.length === 0) return;
      const at = this.module._malloc(bytes.length);
      if (at === 0) throw new Error('the screen\'s bytes do not fit in the memory of the page');
      this.module.HEAPU8.set(bytes, at);
      for (let done = 0; done < bytes.length;) {
        done += this.module._webShowOutput(at + done, bytes.length - done);
        this.show(utf8Decoder.decode(resultBytes(this.module)));
      }
      this.module._free(at);
    }

    // A line speed chosen while the program runs takes effect at once:
    // what is on the line comes at the new speed, or all of it now.
    setBaud(baud) {
      if (baud === 0) {
        const line = this.line;
        this.line = null;
        if (line !== null) line.flush();
      } else if (this.line === null) {
        this.line = new Line(baud, (bytes) => this.decode(bytes));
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
      this.module._webEndOutput();
      this.show(utf8Decoder.decode(resultBytes(this.module)));
    }

    // Text for the screen; the bell rings instead of showing.
    show(text) {
      if (text.includes(BELL)) {
        for (const c of text) if (c === BELL) ringBell();
        text = text.replaceAll(BELL, '');
      }
      pending += text;
      if (text.includes('\n') || pending.length > 4096) scheduleDraw();
    }

    // The program reads at most size bytes: what is there of the input,
    // as from a pipe, else the next line typed, or null at the end of the
    // input.
    read(size) {
      releaseClock();   // the program has started, and seeded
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
        showPending();   // the program waits for the user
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

  // The seed of the present run, and whether its grammar is the shipped
  // one (a link carries only the seed, not the file).
  let runSeed = null;
  let runShipped = true;

  async function start() {
    if (run !== null && run.line !== null) run.line.stop();
    const current = new Run();
    run = current;
    resetScreen();
    runSeed = null;
    seedLabel.textContent = '–';
    shareLine.hidden = true;
    restartButton.hidden = true;
    say('Starting…');
    if (choice === undefined) {
      const kept = await loadChoice();
      if (choice === undefined) choice = kept;
    }
    if (run !== current) return;
    const chosen = choice;
    const module = await createVelmoran({
      noInitialRun: true,
      // The single-file page carries the program inside it.
      ...(window.velmoranWasm ? { wasmBinary: window.velmoranWasm } : {}),
      stdin: () => null,
      awaitInput: (size) => (run === current ? current.read(size) : new Promise(() => {})),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    if (run !== current) return;
    current.module = module;
    attachScreen(module, (at, size) => run === current && current.write(at, size));
    if (chosen !== null) {
      grammarLabel.textContent = chosen.name;
      let grammar;
      try {
        grammar = prepareGrammar(module, chosen.name, chosen.bytes);
      } catch (e) {
        say(`Not started: ${chosen.name} could not be converted (${e.message}).`);
        finish(current, null);
        return;
      }
      if (grammar.messages.length > 0) {
        const lines = grammar.messages.slice(0, FINDINGS_SHOWN);
        if (grammar.messages.length > FINDINGS_SHOWN) lines.push(`… and ${grammar.messages.length - FINDINGS_SHOWN} more`);
        appendToScreen(document.createTextNode(lines.join('\n') + '\n'));
        say(`Not started: ${chosen.name} is a UTF-8 source that cannot be turned into Shift-JIS.`);
        finish(current, null);
        return;
      }
      if (grammar.converted) grammarLabel.textContent = `${chosen.name} (UTF-8, converted)`;
    } else {
      grammarLabel.textContent = 'the shipped grammar';
    }
    say(touchOnly.matches ? 'Running. Enter shows messages, l lists, . ends.'
      : 'Running. Enter shows messages, l lists, . ends; Ctrl-D at an empty prompt ends the input.');
    if (!touchOnly.matches) keyboard.focus();
    runShipped = chosen === null;
    const second = startSecond(readLink().seed);
    runSeed = second % SEED_SPAN;
    seedLabel.textContent = String(runSeed);
    let status;
    try {
      holdClock(second);
      status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      // What returning from main does: all pending output is written.
      module._fflush(0);
    } catch (e) {
      if (!isExitStatus(e)) {
        releaseClock();
        if (run !== current) return;
        showPending();
        say(`The program stopped on an error of the page: ${e}`);
        finish(current, null);
        return;
      }
      status = e.status;
    }
    releaseClock();
    if (run !== current) return;
    current.inTurn(() => {
      if (run !== current) return;
      current.endOutput();
      showPending();
      finish(current, status);
    });
  }

  function finish(current, status) {
    current.finished = true;
    cursor.hidden = true;
    if (status !== null) say(`The program ended with exit status ${status}.`);
    restartButton.hidden = false;
    if (!touchOnly.matches) restartButton.focus();
  }

  restartButton.addEventListener('click', () => start());

  // The grammar studio (studio/studio.js) plays its source as it stands,
  // for this visit: the file kept for the next visit stays as it was.
  window.velmoranPlay = (name, bytes) => {
    choice = { name, bytes };
    start();
  };

  // ---- The keyboard ----------------------------------------------------

  // Typed text goes to the module this many UTF-16 units at a time, so
  // that a long paste takes little of its memory at once.
  const TYPED_BLOCK = 4096;

  // Sends lines (without their line feeds) as one piece of input, as a
  // pipe would hand them over: echoed at once, converted to Shift-JIS a
  // block at a time, queued for the program's reads.
  function sendLines(lines) {
    const text = lines.join('\n') + '\n';
    const echo = document.createElement('span');
    echo.className = 'echo';
    echo.textContent = text;
    run.inTurn(() => {
      showPending();
      appendToScreen(echo);
      screenBox.scrollTop = screenBox.scrollHeight;
    });
    try {
      for (let at = 0; at < text.length;) {
        let end = Math.min(text.length, at + TYPED_BLOCK);
        // A character beyond the Basic Multilingual Plane is two units,
        // which stay in one block.
        const last = text.charCodeAt(end - 1);
        if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
        run.type(typedBytes(run.module, text.slice(at, end)));
        at = end;
      }
    } catch (e) {
      say(`The typed text was not sent: ${e.message}.`);
    }
  }

  // Text typed, pasted or composed: every line end sends the line before
  // it, and the lines of a paste go as one piece.
  function typeText(text) {
    if (run === null || run.finished) return;
    const parts = text.replace(/\r\n?/g, '\n').split('\n');
    const rest = parts.pop();
    if (parts.length > 0 && run.module !== null) {
      parts[0] = typing.textContent + parts[0];
      typing.textContent = '';
      sendLines(parts);
    } else {
      // Before the program has started, a line end sends nothing.
      typing.textContent += parts.join('');
    }
    typing.textContent += rest;
    screenBox.scrollTop = screenBox.scrollHeight;
  }

  keyboard.addEventListener('keydown', (event) => {
    wakeAudio();
    if (event.isComposing) return;
    if (run !== null && run.finished && event.key === 'Enter') {
      event.preventDefault();
      start();
      return;
    }
    if (event.key === 'Enter') {
      event.preventDefault();
      typeText('\n');
    } else if (event.key === 'Backspace') {
      event.preventDefault();
      typing.textContent = [...typing.textContent].slice(0, -1).join('');
    } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
      // The end of the input, as Ctrl-D at the start of a line is on a
      // terminal; the program's own end-of-input path runs.
      event.preventDefault();
      if (run !== null && typing.textContent === '') run.endInput();
    }
    // Ctrl-C does nothing to the program, which ignores it; the browser
    // may still copy a selection with it.
  });
  keyboard.addEventListener('input', (event) => {
    if (event.isComposing) return;
    typeText(keyboard.value);
    keyboard.value = '';
  });
  keyboard.addEventListener('compositionend', () => {
    typeText(keyboard.value);
    keyboard.value = '';
  });
  keyboard.addEventListener('paste', (event) => {
    event.preventDefault();
    typeText(event.clipboardData.getData('text/plain'));
  });
  screenBox.addEventListener('click', () => {
    wakeAudio();
    if (!window.getSelection().toString()) keyboard.focus();
  });
  // The cursor blinks only while typing goes to the screen.
  keyboard.addEventListener('focus', () => screenBox.classList.add('focused'));
  keyboard.addEventListener('blur', () => screenBox.classList.remove('focused'));

  // ---- Touch ------------------------------------------------------------

  // On a touch screen the keys under the screen answer the prompt: each
  // sends its line as typing it and Enter would (what was typed before
  // goes with it, as on the keyboard), and "Type a line…" brings up the
  // device's keyboard. They keep the focus where it was, so that the
  // device's keyboard, if open, stays open.
  const touchOnly = window.matchMedia('(pointer: coarse)');
  for (const key of keybar.querySelectorAll('[data-line]')) {
    key.addEventListener('pointerdown', (event) => event.preventDefault());
    key.addEventListener('click', () => {
      wakeAudio();
      if (run !== null && run.finished) {
        start();
        return;
      }
      typeText(key.dataset.line + '\n');
    });
  }
  document.getElementById('type-key').addEventListener('click', () => {
    wakeAudio();
    keyboard.focus();
  });

  // ---- Sharing ----------------------------------------------------------

  // The link to the present screen: its seed, and the theme and the line
  // speed when they are not the page's own defaults. The lines typed are
  // not in it: whoever opens it types their own.
  function linkToScreen() {
    const parts = [`seed=${runSeed}`];
    if (settings.theme !== 'white') parts.push(`theme=${settings.theme}`);
    if (settings.baud !== 0) parts.push(`baud=${settings.baud}`);
    return `${location.href.replace(/#.*$/, '')}#${parts.join('&')}`;
  }
  shareButton.addEventListener('click', async () => {
    if (runSeed === null) {
      say('Nothing to share yet: the program has not started.');
      return;
    }
    const link = linkToScreen();
    shareLink.value = link;
    shareLine.hidden = false;
    const what = runShipped ? 'this screen'
      : 'this seed only: the grammar you loaded stays on this machine, and the link plays the shipped grammar';
    try {
      // A browser that asks the user first may never answer.
      await Promise.race([navigator.clipboard.writeText(link),
        new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), 2000))]);
      say(`Link copied, to ${what}.`);
    } catch (e) {
      // No clipboard (a page opened from disk, a browser that asks first):
      // the link is there to be copied by hand.
      shareLink.select();
      say(`The link to ${what} is below; copy it from there.`);
    }
  });
  // A link opened on the page that is already showing starts its screen.
  window.addEventListener('hashchange', () => {
    const named = readLink();
    if (named.theme !== undefined) settings.theme = named.theme;
    if (named.baud !== undefined) settings.baud = named.baud;
    showSettings();
    start();
  });

  // ---- The grammar file ------------------------------------------------

  // The largest grammar file the page takes, as web/CMakeLists.txt sets it
  // beside the module's memory; a larger one is refused before it is read.
  const LARGEST_GRAMMAR = createVelmoran.largestGrammar;
  const megabytes = (size) => (size / (1024 * 1024)).toFixed(1);

  // The grammar of this visit: the chosen file ({ name, bytes }), held
  // here whether or not the browser's storage keeps it, or null for the
  // shipped grammar; undefined until the first run has asked the storage
  // for the file kept from the last visit.
  let choice;

  // The chosen file is kept in the browser's storage (IndexedDB) for the
  // next visit. The storage may refuse (its quota, a private window) or
  // never answer at all; the page does not wait on it longer than this.
  const STORE_WAIT_MS = 10000;
  function openStore() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('velmoran', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('grammar');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  // What act asks of the store, once its transaction is through: a write
  // may be refused when it commits, after the request itself went well.
  async function storeAction(mode, act) {
    const db = await openStore();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = db.transaction('grammar', mode);
        const request = act(transaction.objectStore('grammar'));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onabort = () => reject(transaction.error || request.error);
      });
    } finally {
      db.close();
    }
  }
  function answerWithin(promise) {
    return Promise.race([promise, new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error('no answer')), STORE_WAIT_MS);
    })]);
  }
  async function loadChoice() {
    try {
      const kept = await answerWithin(storeAction('readonly', (s) => s.get('chosen')));
      return kept ? { name: kept.name, bytes: new Uint8Array(kept.bytes) } : null;
    } catch (e) {
      return null;   // no storage: the shipped grammar
    }
  }
  // Keeps chosen for the next visit, and says beside the grammar's name
  // when the storage would not; then the file kept before goes too, so
  // that the next visit starts with the shipped grammar.
  async function keepChoice(chosen) {
    grammarNote.textContent = '';
    try {
      if (chosen === null) await answerWithin(storeAction('readwrite', (s) => s.delete('chosen')));
      else await answerWithin(storeAction('readwrite', (s) => s.put({ name: chosen.name, bytes: chosen.bytes.buffer }, 'chosen')));
    } catch (e) {
      if (chosen !== null) storeAction('readwrite', (s) => s.delete('chosen')).catch(() => {});
      if (choice !== chosen) return;
      const why = e && e.name && e.name !== 'Error' ? e.name : (e && e.message) || String(e);
      grammarNote.textContent = chosen === null
        ? ` (the browser's storage did not forget the last file: ${why})`
        : ` (for this visit only: the browser's storage did not keep it: ${why})`;
    }
  }

  function choose(chosen) {
    choice = chosen;
    start();
    keepChoice(chosen);
  }
  async function useFile(file) {
    if (file.size > LARGEST_GRAMMAR) {
      say(`${file.name} was not loaded: it is ${megabytes(file.size)} MB, and the page takes grammar files ` +
        `of up to ${megabytes(LARGEST_GRAMMAR)} MB.`);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      say(`${file.name} could not be read: ${e.message}`);
      return;
    }
    choose({ name: file.name, bytes });
  }
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) useFile(fileInput.files[0]);
    fileInput.value = '';
  });
  shippedButton.addEventListener('click', () => choose(null));
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) useFile(file);
  });

  showSound();
  showSettings();
  fitScreen();
  // The screen's font before the first run, so that nothing is laid out
  // twice (a page without the font goes on with the fallbacks).
  const fontReady = document.fonts ? document.fonts.load('16px "DotGothic16"', 'あA').catch(() => null) : Promise.resolve();
  fontReady.then(() => {
    fitScreen();
    start();
  });
})();
