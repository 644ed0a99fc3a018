// The page around the program. The program itself (velmoran.js and
// velmoran.wasm, built from the C++ sources) does everything the screen
// shows; this script only moves bytes: it decodes what the program writes
// (Shift-JIS) onto the screen, echoes what is typed and hands each line to
// the program when it reads, rings the bell, and puts the chosen grammar
// file where the program looks for it.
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

  // ---- Shift-JIS onto the screen -------------------------------------

  const BELL = 0x07;
  const LINE_FEED = 0x0a;
  const isLead = (b) => (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
  const isTrail = (b) => (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc);

  // Turns the program's bytes into text as they arrive, with the browser's
  // own Shift-JIS decoder. A lead byte waits for the byte after it. One
  // that is not followed by a trail byte is a character cut off at a
  // field's byte count: it shows as one blank, as the terminal viewer shows
  // it, and the byte after it counts on its own. A pair that is not a
  // character shows as U+FFFD for its first byte, and its second byte
  // counts on its own: one byte, one column.
  class ShiftJisScreen {
    constructor(onBell) {
      this.decoder = new TextDecoder('shift_jis');
      this.pair = new Uint8Array(2);
      this.one = new Uint8Array(1);
      this.lead = -1;
      this.onBell = onBell;
    }

    // The text for byte b (often empty while a lead byte waits).
    push(b) {
      let text = '';
      if (this.lead >= 0) {
        const lead = this.lead;
        this.lead = -1;
        if (isTrail(b)) {
          this.pair[0] = lead;
          this.pair[1] = b;
          const c = this.decoder.decode(this.pair, { stream: true });
          if (c.codePointAt(0) !== 0xfffd) return c;
          text = '\ufffd';
        } else {
          text = ' ';
        }
      }
      if (isLead(b)) {
        this.lead = b;
      } else if (b === BELL) {
        this.onBell();
      } else if (b < 0x80) {
        text += String.fromCharCode(b);
      } else {
        this.one[0] = b;
        text += this.decoder.decode(this.one, { stream: true });
      }
      return text;
    }

    // The end of the stream: a lead byte still waiting was cut off.
    end() {
      const text = this.lead >= 0 ? ' ' : '';
      this.lead = -1;
      return text;
    }
  }

  // The screen keeps this much text, as a terminal keeps its scrollback.
  const SCROLLBACK_CHARS = 2000000;
  let pending = '';
  let shownChars = 0;
  const typing = document.createElement('span');
  typing.className = 'echo typing';
  const cursor = document.createElement('span');
  cursor.className = 'cursor';
  cursor.textContent = ' ';

  function resetScreen() {
    screenText.textContent = '';
    pending = '';
    shownChars = 0;
    typing.textContent = '';
    cursor.hidden = false;
    screenText.append(typing, cursor);
  }

  function appendToScreen(node) {
    screenText.insertBefore(node, typing);
    shownChars += node.textContent.length;
    while (shownChars > SCROLLBACK_CHARS && screenText.firstChild !== typing) {
      shownChars -= screenText.firstChild.textContent.length;
      screenText.firstChild.remove();
    }
  }

  // Puts the decoded output on the screen; the program's output arrives
  // while it runs, and the page only draws once it waits or ends.
  function showPending() {
    if (pending === '') return;
    const last = typing.previousSibling;
    if (last && last.nodeType === Node.TEXT_NODE) {
      last.appendData(pending);
      shownChars += pending.length;
    } else {
      appendToScreen(document.createTextNode(pending));
    }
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

  // ---- One run of the program -------------------------------------------

  let run = null;   // the current run, or null before the first one

  class Run {
    constructor() {
      this.screen = new ShiftJisScreen(ringBell);
      this.lines = [];        // typed lines not yet read, as bytes
      this.ended = false;     // the user ended the input
      this.waiting = null;    // the program's read, while it waits
      this.finished = false;
      this.module = null;
    }

    // The program's output, a byte at a time, standard error and standard
    // output alike, in the order written. Emscripten hands each byte over
    // as a signed 8-bit value.
    write(signed) {
      const b = signed & 0xff;
      pending += this.screen.push(b);
      if (b === LINE_FEED || pending.length > 4096) scheduleDraw();
    }

    // The program reads: at most size bytes of the next typed line, or
    // null at the end of the input.
    read(size) {
      showPending();
      return new Promise((resolve) => {
        this.waiting = { size, resolve };
        this.deliver();
      });
    }

    deliver() {
      if (this.waiting === null) return;
      const { size, resolve } = this.waiting;
      if (this.lines.length > 0) {
        const line = this.lines[0];
        if (line.length <= size) this.lines.shift();
        else this.lines[0] = line.subarray(size);
        this.waiting = null;
        resolve(line.subarray(0, size));
      } else if (this.ended) {
        this.waiting = null;
        resolve(null);
      }
    }

    type(bytes) {
      this.lines.push(bytes);
      this.deliver();
    }

    endInput() {
      this.ended = true;
      this.deliver();
    }
  }

  // Shift-JIS for a typed line, by the grammar tool's encoder inside the
  // program's module. A character Shift-JIS cannot hold is sent as "?".
  function encodeTyped(module, text) {
    const bytes = [];
    for (const c of text) {
      const encoded = encodeUtf8(module, new TextEncoder().encode(c));
      if (encoded.problems.length > 0) bytes.push(0x3f);
      else bytes.push(...encoded.bytes);
    }
    return Uint8Array.from(bytes);
  }

  // The grammar tool's UTF-8 to CP932 conversion, run in the module. Called
  // directly, never through ccall, so that it may run while main waits.
  function encodeUtf8(module, utf8) {
    const source = module._malloc(utf8.length + 1);
    if (source === 0) throw new Error('the text does not fit in the memory of the page');
    module.HEAPU8.set(utf8, source);
    const count = module._webEncode(source, utf8.length);
    module._free(source);
    const at = module._webEncodedBytes();
    const bytes = module.HEAPU8.slice(at, at + module._webEncodedSize());
    const list = module._webEncodeProblems() >> 2;
    const problems = [];
    for (let i = 0; i < count; ++i) {
      const [line, column, code] = module.HEAP32.subarray(list + 3 * i, list + 3 * i + 3);
      problems.push({ line, column, code });
    }
    module._webEncodeRelease();
    return { bytes, problems };
  }

  // The data file the program reads, from a grammar file as the grammar
  // tool (natterix) reads it: its own rule, compiled into the module, tells
  // a UTF-8 source (converted by its encoder) from a Shift-JIS data file
  // (used as it is). Returns the bytes, whether the file was converted, and
  // the tool's findings, one line each, for a UTF-8 source it cannot
  // convert. Called before main starts.
  function prepareGrammar(module, name, bytes) {
    const nameBytes = new TextEncoder().encode(name);
    const namePlace = module._malloc(nameBytes.length + 1);
    const content = module._malloc(bytes.length + 1);
    if (namePlace === 0 || content === 0) {
      module._free(namePlace);
      module._free(content);
      throw new Error('the file does not fit in the memory of the page');
    }
    module.HEAPU8.set(nameBytes, namePlace);
    module.HEAPU8[namePlace + nameBytes.length] = 0;
    module.HEAPU8.set(bytes, content);
    const count = module._webReadGrammar(namePlace, content, bytes.length);
    module._free(content);
    module._free(namePlace);
    const at = module._webGrammarBytes();
    const data = module.HEAPU8.slice(at, at + module._webGrammarSize());
    const converted = module._webGrammarConverted() === 1;
    const findingsAt = module._webGrammarFindings();
    const findings = new TextDecoder('utf-8').decode(
      module.HEAPU8.subarray(findingsAt, module.HEAPU8.indexOf(0, findingsAt)));
    module._webGrammarRelease();
    const messages = count > 0 ? findings.replace(/\n$/, '').split('\n') : [];
    return { data, converted, messages };
  }
  const FINDINGS_SHOWN = 50;

  const ExitStatus = (e) => e && e.name === 'ExitStatus' && typeof e.status === 'number';

  async function start() {
    const current = new Run();
    run = current;
    resetScreen();
    restartButton.hidden = true;
    say('Starting…');
    const chosen = await loadChoice();
    if (run !== current) return;
    const module = await createVelmoran({
      noInitialRun: true,
      stdin: () => null,
      stdout: (b) => run === current && current.write(b),
      stderr: (b) => run === current && current.write(b),
      awaitInput: (size) => (run === current ? current.read(size) : new Promise(() => {})),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    if (run !== current) return;
    current.module = module;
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
      module.FS.writeFile('/Natterix.dat', grammar.data);
    } else {
      grammarLabel.textContent = 'the shipped grammar';
    }
    say('Running. Enter shows messages, l lists, . ends; Ctrl-D at an empty prompt ends the input.');
    keyboard.focus();
    let status;
    try {
      status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      // What returning from main does: all pending output is written.
      module._fflush(0);
    } catch (e) {
      if (!ExitStatus(e)) {
        if (run !== current) return;
        showPending();
        say(`The program stopped on an error of the page: ${e}`);
        finish(current, null);
        return;
      }
      status = e.status;
    }
    if (run !== current) return;
    pending += current.screen.end();
    showPending();
    finish(current, status);
  }

  function finish(current, status) {
    current.finished = true;
    cursor.hidden = true;
    if (status !== null) say(`The program ended with exit status ${status}.`);
    restartButton.hidden = false;
    restartButton.focus();
  }

  restartButton.addEventListener('click', () => start());

  // ---- The keyboard ----------------------------------------------------

  function submitLine() {
    if (run === null || run.finished || run.module === null) return;
    const text = typing.textContent;
    const echo = document.createElement('span');
    echo.className = 'echo';
    echo.textContent = text + '\n';
    showPending();
    appendToScreen(echo);
    typing.textContent = '';
    const bytes = encodeTyped(run.module, text);
    const line = new Uint8Array(bytes.length + 1);
    line.set(bytes);
    line[bytes.length] = LINE_FEED;
    screenBox.scrollTop = screenBox.scrollHeight;
    run.type(line);
  }

  // Text typed, pasted or composed: every line end sends a line.
  function typeText(text) {
    if (run === null || run.finished) return;
    const parts = text.replace(/\r\n?/g, '\n').split('\n');
    parts.forEach((part, i) => {
      if (i > 0) submitLine();
      typing.textContent += part;
    });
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
      submitLine();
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

  // ---- The grammar file ------------------------------------------------

  // The chosen file is kept in the browser's storage for the next visit.
  function openStore() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('velmoran', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('grammar');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  async function storeAction(mode, act) {
    const db = await openStore();
    try {
      return await new Promise((resolve, reject) => {
        const request = act(db.transaction('grammar', mode).objectStore('grammar'));
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    } finally {
      db.close();
    }
  }
  async function loadChoice() {
    try {
      const kept = await storeAction('readonly', (s) => s.get('chosen'));
      return kept ? { name: kept.name, bytes: new Uint8Array(kept.bytes) } : null;
    } catch (e) {
      return null;   // no storage: the shipped grammar
    }
  }
  async function keepChoice(choice) {
    try {
      if (choice === null) await storeAction('readwrite', (s) => s.delete('chosen'));
      else await storeAction('readwrite', (s) => s.put({ name: choice.name, bytes: choice.bytes.buffer }, 'chosen'));
    } catch (e) {
      say('This browser keeps no files for the page: the choice lasts for this visit only.');
    }
  }

  async function useFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    await keepChoice({ name: file.name, bytes });
    start();
  }
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) useFile(fileInput.files[0]);
    fileInput.value = '';
  });
  shippedButton.addEventListener('click', async () => {
    await keepChoice(null);
    start();
  });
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
  start();
})();
