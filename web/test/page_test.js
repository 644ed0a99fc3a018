'use strict';
// The web page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, on the site in build-web/ served from 127.0.0.1. The
// screen is read as a person sees it (the text of the page), and compared
// byte for byte with the native program (build/velmoran) run at the same
// clock second under faketime, its output piped through the terminal
// viewer (build/sjisview), as on a UTF-8 terminal.
//
//   node --test web/test/page_test.js      (make web-test)
//
// Settings: CHROMIUM (the browser, else chromium on PATH), VELMORAN_SITE
// (else build-web/), VELMORAN_NATIVE (else build/).

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { useSite } = require('./browser');
const {
  ROOT,
  SITE,
  NATIVE,
  CLOCK,
  PHONE,
  WAIT,
  openPage: openSitePage,
  readScreen,
  waitForPrompt,
  waitForStatus,
  typeLine,
  runSession,
  closePage,
} = require('./page_support');

// ---- The browser and the server ---------------------------------------

const site = useSite(SITE, 'velmoran-web-', () => {
  for (const file of ['index.html', 'page.js', 'velmoran.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
  for (const file of ['velmoran', 'sjisview', 'Natterix.dat'])
    assert.ok(fs.existsSync(path.join(NATIVE, file)), `${NATIVE}/${file} is missing: make`);
});
const scratch = site.scratch;
const openPage = (options) => openSitePage(site, options);

// The native program's standard error and output, in the order written,
// run in a scratch directory with dataFile as Natterix.dat, fed input, its
// clock fixed at the given second.
function runNative(dataFile, input, clock) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  fs.copyFileSync(dataFile, path.join(dir, 'Natterix.dat'));
  const outName = path.join(dir, 'screen');
  const out = fs.openSync(outName, 'w');
  const stamp = new Date(clock * 1000).toISOString().slice(0, 19).replace('T', ' ');
  const run = spawnSync('faketime', ['-f', stamp, path.join(NATIVE, 'velmoran')], {
    cwd: dir,
    input,
    stdio: ['pipe', out, out],
    env: { PATH: process.env.PATH, TZ: 'UTC' },
    timeout: 20000,
  });
  fs.closeSync(out);
  assert.equal(run.error, undefined, `faketime or build/velmoran did not run: ${run.error}`);
  return { status: run.status, bytes: fs.readFileSync(outName) };
}

// The bytes as the terminal viewer shows them, less the bell, which rings
// on the page and makes no character.
function viewNative(bytes) {
  const viewer = spawnSync(path.join(NATIVE, 'sjisview'), [], { input: bytes, timeout: 20000 });
  assert.equal(viewer.error, undefined, `build/sjisview did not run: ${viewer.error}`);
  assert.equal(viewer.status, 0, viewer.stderr.toString());
  return viewer.stdout.toString('utf8').replaceAll('\u0007', '');
}

// ---- Grammar files ----------------------------------------------------

function writeGrammar(name, utf8Text, { shiftJis = false } = {}) {
  const file = path.join(scratch, name);
  if (!shiftJis) {
    fs.writeFileSync(file, utf8Text);
    return file;
  }
  const converted = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: utf8Text });
  assert.equal(converted.status, 0, 'iconv could not convert the test grammar');
  fs.writeFileSync(file, converted.stdout);
  return file;
}

// The grammar as iconv converts it, for the native run.
function asShiftJis(file) {
  const converted = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932', file]);
  assert.equal(converted.status, 0);
  const out = file + '.sjis';
  fs.writeFileSync(out, converted.stdout);
  return out;
}

async function loadGrammar(page, file) {
  const input = await page.$('#grammar-file');
  await input.uploadFile(file);
}

const INDEX_LINE = /^\d\d[★☆] {1,4}\d{1,4} \d\d\/\d\d\/\d\d \d\d:\d\d /;
const HEADER_LINE = /^\d\d\/\d\d\/\d\d \d\d:\d\d:\d\d /;
const SEPARATOR = '--------------------------';

// The body lines of the screen: every line that is not a fixed text, an
// index line, a header or a chat line.
function bodyLines(output) {
  return output
    .split('\n')
    .filter(
      (line) =>
        !(
          line === '' ||
          line === SEPARATOR ||
          line.startsWith('Velmoran Version') ||
          line.startsWith('[Ret/') ||
          line.startsWith('-->') ||
          line.startsWith('#') ||
          HEADER_LINE.test(line) ||
          INDEX_LINE.test(line)
        ),
    );
}

// Every body line is a phrase of the grammar, and every index line ends
// with one (its title); returns how many body lines there were.
function assertPhrasesFrom(output, phrases) {
  const body = bodyLines(output);
  for (const line of body) assert.ok(phrases.includes(line), `not a phrase of the grammar: ${line}`);
  const index = output.split('\n').filter((line) => INDEX_LINE.test(line));
  assert.ok(index.length > 0, output);
  for (const line of index)
    assert.ok(
      phrases.some((p) => line.endsWith(' ' + p)),
      `index line without a phrase of the grammar: ${line}`,
    );
  return body.length;
}

// ---- The tests ----------------------------------------------------------

test('the prompt, a batch, ten more index lines and the end on "." with status 0', async () => {
  const page = await openPage();
  await waitForPrompt(page);
  let screen = await readScreen(page);
  assert.match(screen.output, /^Velmoran Version 最初 /);
  assert.ok(screen.output.includes('[Ret/番号]読む [U]読まない  [A]ｱﾍﾟ [W]書く  [.]戻る'), screen.output);
  assert.equal(screen.text.split('\n').filter((l) => INDEX_LINE.test(l)).length, 1);

  await typeLine(page, '');
  await waitForPrompt(page);
  screen = await readScreen(page);
  assert.ok(screen.text.includes(`\n--> \n${SEPARATOR}\n`), 'no separator line after Enter');
  const body = screen.text.slice(screen.text.indexOf(SEPARATOR));
  assert.match(body, /[\u3041-\u30ff\u4e00-\u9fff]{4}/, 'no Japanese text in the batch');
  const indexLines = screen.text.split('\n').filter((l) => INDEX_LINE.test(l)).length;

  await typeLine(page, 'l');
  await waitForPrompt(page);
  screen = await readScreen(page);
  assert.equal(screen.text.split('\n').filter((l) => INDEX_LINE.test(l)).length, indexLines + 10, screen.text);
  assert.deepEqual(screen.echoes, ['\n', 'l\n']);

  // Backspace edits the line, paste sends every line it holds, Ctrl-C does
  // nothing, and a full-width period (typed as Shift-JIS, by the encoder
  // inside the waiting program) is no ".".
  await page.keyboard.type('x');
  await page.keyboard.press('Backspace');
  await typeLine(page, 'l');
  await waitForPrompt(page);
  await page.evaluate(() => {
    const clip = new DataTransfer();
    clip.setData('text/plain', 'L\n');
    document
      .getElementById('keyboard')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: clip, bubbles: true, cancelable: true }));
  });
  await waitForPrompt(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await typeLine(page, '．');
  await waitForPrompt(page);
  screen = await readScreen(page);
  assert.equal(screen.text.split('\n').filter((l) => INDEX_LINE.test(l)).length, indexLines + 30);
  assert.deepEqual(screen.echoes, ['\n', 'l\n', 'l\n', 'L\n', '．\n']);
  assert.match(screen.status, /^Running/);

  await typeLine(page, '.');
  await waitForStatus(page, /exit status/);
  screen = await readScreen(page);
  assert.match(screen.status, /ended with exit status 0\./);
  assert.ok(screen.output.endsWith('--> '), 'the program printed something after "."');

  // Start again: a fresh run of the program.
  await page.click('#restart');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Running'), WAIT);
  await waitForPrompt(page);
  screen = await readScreen(page);
  assert.match(screen.output, /^Velmoran Version/);
  assert.deepEqual(screen.echoes, []);
  await closePage(page);
});

test("with the clock fixed, the screen equals the native program's output byte for byte", async () => {
  const lines = ['', 'l', '', 'x', '', '', '.'];
  const native = runNative(path.join(NATIVE, 'Natterix.dat'), lines.join('\n') + '\n', CLOCK);
  assert.equal(native.status, 0);
  const bells = native.bytes.filter((b) => b === 0x07).length;
  assert.ok(bells > 0, 'the chosen second no longer rings the bell: choose another');

  const page = await openPage({ clock: CLOCK });
  await waitForPrompt(page);
  for (const [i, line] of lines.entries()) {
    await typeLine(page, line);
    if (i === lines.length - 1) break;
    await waitForPrompt(page);
    // The picture for the README: a batch on the screen.
    if (i === 2) await page.screenshot({ path: path.join(SITE, 'screenshot.png') });
  }
  await waitForStatus(page, /exit status/);
  const screen = await readScreen(page);
  const expected = viewNative(native.bytes);
  assert.equal(screen.output, expected);
  assert.match(screen.status, new RegExp(`exit status ${native.status}\\.`));
  assert.deepEqual(
    screen.echoes,
    lines.map((l) => l + '\n'),
  );
  assert.ok((await page.evaluate(() => window.flashes)) > 0, 'the bell did not flash the screen');
  assert.ok(!screen.output.includes('\u0007'));
  await closePage(page);
});

test('the end of the input (Ctrl-D at an empty prompt) ends the run as the native program ends it', async () => {
  const lines = ['', 'l'];
  const native = runNative(path.join(NATIVE, 'Natterix.dat'), lines.join('\n') + '\n', CLOCK + 1);
  const page = await openPage({ clock: CLOCK + 1 });
  await runSession(page, lines, { endOfInput: true });
  const screen = await readScreen(page);
  assert.equal(screen.output, viewNative(native.bytes));
  assert.equal(native.status, 0);
  assert.match(screen.status, /exit status 0\./);
  await page.context.close();
});

// Pastes text at the prompt as a person does (Ctrl-V), and returns how
// long the page took, in milliseconds, until the program had answered it
// all and ended (the text ends with "."); Infinity after a minute.
function pasteUntilEnd(page, text) {
  return page.evaluate(
    (pasted) =>
      new Promise((resolve) => {
        const status = document.getElementById('status');
        const started = performance.now();
        const observer = new MutationObserver(() => {
          if (!/exit status/.test(status.textContent)) return;
          observer.disconnect();
          resolve(performance.now() - started);
        });
        observer.observe(status, { childList: true, characterData: true, subtree: true });
        setTimeout(() => resolve(Infinity), 60000);
        const clip = new DataTransfer();
        clip.setData('text/plain', pasted);
        document
          .getElementById('keyboard')
          .dispatchEvent(new ClipboardEvent('paste', { clipboardData: clip, bubbles: true, cancelable: true }));
      }),
    text,
  );
}

// A pasted block is handed over as from a pipe: queued whole, read as the
// program asks, drawn in batches; its cost grows with its lines, not with
// their square (once a layout and a read round trip each: 400 lines took a
// minute).
test('a pasted block of lines is read as from a pipe: 400 empty lines answered in seconds, 1,600 in about four times that', async () => {
  const elapsed = {};
  for (const lines of [400, 1600]) {
    const input = '\n'.repeat(lines) + '.\n';
    const page = await openPage({ clock: CLOCK });
    await waitForPrompt(page);
    elapsed[lines] = await pasteUntilEnd(page, input);
    const screen = await readScreen(page);
    assert.match(screen.status, /exit status 0\./);
    assert.deepEqual(screen.echoes, [input], 'the block is echoed once, whole');
    if (lines === 400) {
      const native = runNative(path.join(NATIVE, 'Natterix.dat'), input, CLOCK);
      assert.equal(screen.output, viewNative(native.bytes));
    }
    assert.deepEqual(page.errors, []);
    await page.context.close();
  }
  assert.ok(elapsed[400] < 5000, `400 pasted lines took ${elapsed[400]} ms`);
  assert.ok(
    elapsed[1600] < 6 * elapsed[400] + 500,
    `1,600 pasted lines took ${elapsed[1600]} ms, 400 took ${elapsed[400]} ms`,
  );
});

const CAT_GRAMMAR = `Natterix Data Format Version 0
；挨拶と相手
＠文
＝挨拶＋相手
＝相手
＠挨拶
こんにちは、
おはよう、
＠相手
ねこさん
`;
const CAT_PHRASES = ['ねこさん', 'こんにちは、ねこさん', 'おはよう、ねこさん'];

// Names keep 8 bytes: "Aねこさんです" and "ｱｲｳ半角とカナ" are cut inside a
// character there.
const KANA_GRAMMAR = `Natterix Data Format Version 0
＠文
ｱｲｳ半角とカナ
Aねこさんです
`;
const KANA_PHRASES = ['ｱｲｳ半角とカナ', 'Aねこさんです'];

test('a Shift-JIS data file loaded with the button runs, and is kept for the next visit', async () => {
  const file = writeGrammar('cats.dat', CAT_GRAMMAR, { shiftJis: true });
  const page = await openPage();
  await waitForPrompt(page);
  await loadGrammar(page, file);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'cats.dat', WAIT);
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  let screen = await readScreen(page);
  assert.ok(assertPhrasesFrom(screen.text, CAT_PHRASES) > 0, screen.output);

  // The next visit starts on the same grammar.
  await page.reload();
  await waitForPrompt(page);
  screen = await readScreen(page);
  assert.equal(screen.grammar, 'cats.dat');
  assertPhrasesFrom(screen.text, CAT_PHRASES);

  // Back to the shipped grammar, for this visit and the next.
  await page.click('#shipped');
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'the shipped grammar', WAIT);
  await page.reload();
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  screen = await readScreen(page);
  assert.equal(screen.grammar, 'the shipped grammar');
  assert.ok(bodyLines(screen.text).some((line) => !CAT_PHRASES.includes(line)));
  await closePage(page);
});

test("a UTF-8 source is converted as the grammar tool converts it: the screen equals the native run on iconv's output", async () => {
  const file = writeGrammar('kana.txt', KANA_GRAMMAR);
  const lines = ['', '', 'l', '.'];
  const native = runNative(asShiftJis(file), lines.join('\n') + '\n', CLOCK);
  const page = await openPage({ clock: CLOCK });
  await waitForPrompt(page);
  // Dropped on the page, as a person drags a file there.
  const drop = await page.evaluateHandle((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'kana.txt', { type: 'text/plain' }));
    return transfer;
  }, KANA_GRAMMAR);
  await page.evaluate((transfer) => {
    document
      .getElementById('screen')
      .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, drop);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent.startsWith('kana.txt'), WAIT);
  await runSession(page, lines);
  const screen = await readScreen(page);
  assert.equal(screen.grammar, 'kana.txt (UTF-8, converted)');
  assert.equal(screen.output, viewNative(native.bytes));
  // The cut names: the lead byte left over shows as one blank.
  assert.ok(screen.output.includes(' Aねこさ  ') || screen.output.includes(' ｱｲｳ半角  '), screen.output);
  assert.ok(assertPhrasesFrom(screen.text, KANA_PHRASES) > 0);
  await page.context.close();
});

// Browser storage that will not keep a file: one that refuses it (its
// quota, as a private window has a small one) and one whose write never
// answers. Either way the chosen file plays from memory for this visit.
const STUBBORN_STORAGES = [
  {
    name: 'refuses',
    before: () => {
      IDBObjectStore.prototype.put = function put() {
        throw new DOMException('the test storage is full', 'QuotaExceededError');
      };
    },
    note: / \(for this visit only: the browser's storage did not keep it: QuotaExceededError\)$/,
    // The file kept before is dropped, so as not to come back.
    nextVisit: 'the shipped grammar',
  },
  {
    name: 'never answers',
    before: () => {
      const real = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function transaction(names, mode) {
        if (mode !== 'readwrite') return real.call(this, names, mode);
        return { objectStore: () => ({ put: () => ({}), delete: () => ({}) }) };
      };
    },
    note: /^$/, // not yet: the page waits for no answer
    // Nothing changes a storage that never answers.
    nextVisit: 'kana.dat',
  },
];

test("a file the browser's storage does not keep plays from memory for this visit, and the page says so", async () => {
  const file = writeGrammar('cats.dat', CAT_GRAMMAR, { shiftJis: true });
  const kept = writeGrammar('kana.dat', KANA_GRAMMAR, { shiftJis: true });
  for (const storage of STUBBORN_STORAGES) {
    // A file kept from an earlier visit, while the storage still worked.
    const page = await openPage();
    await waitForPrompt(page);
    await loadGrammar(page, kept);
    await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'kana.dat', WAIT);
    await waitForPrompt(page);
    await page.evaluateOnNewDocument(storage.before);
    await page.reload();
    await waitForPrompt(page);
    assert.equal((await readScreen(page)).grammar, 'kana.dat', storage.name);
    await loadGrammar(page, file);
    await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'cats.dat', WAIT);
    await waitForPrompt(page);
    await typeLine(page, '');
    await waitForPrompt(page);
    let screen = await readScreen(page);
    assert.ok(assertPhrasesFrom(screen.text, CAT_PHRASES) > 0, `${storage.name}: ${screen.output}`);
    assert.match(await page.$eval('#grammar-note', (n) => n.textContent), storage.note, storage.name);

    // Started again, the run still has the file.
    await typeLine(page, '.');
    await waitForStatus(page, /exit status 0/);
    await page.click('#restart');
    await waitForPrompt(page);
    await typeLine(page, '');
    await waitForPrompt(page);
    screen = await readScreen(page);
    assert.equal(screen.grammar, 'cats.dat');
    assert.ok(assertPhrasesFrom(screen.text, CAT_PHRASES) > 0, storage.name);

    // Not kept: the next visit does not start with it.
    await page.reload();
    await waitForPrompt(page);
    screen = await readScreen(page);
    assert.equal(screen.grammar, storage.nextVisit, storage.name);
    assert.deepEqual(page.errors, []);
    await page.context.close();
  }
});

test('a file larger than the page takes is refused before it is read, naming the limit, and the run goes on', async () => {
  const page = await openPage({
    before: () => {
      window.fileReads = 0;
      const read = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function arrayBuffer() {
        window.fileReads += 1;
        return read.call(this);
      };
    },
  });
  await waitForPrompt(page);
  // One megabyte past the limit, which the build sets beside the module's
  // memory and the module tells the page among its constants.
  const limit = await page.evaluate(() => window.velmoranPage.constants.largestGrammar);
  assert.ok(Number.isInteger(limit) && limit > 0, `no limit from the build: ${limit}`);
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(
      new File([new Uint8Array(window.velmoranPage.constants.largestGrammar + 1024 * 1024)], 'huge.dat'),
    );
    document
      .getElementById('screen')
      .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await waitForStatus(page, /not loaded/);
  const screen = await readScreen(page);
  const megabytes = (size) => (size / (1024 * 1024)).toFixed(1);
  assert.equal(
    screen.status,
    `huge.dat was not loaded: it is ${megabytes(limit + 1024 * 1024)} MB, ` +
      `and the page takes grammar files of up to ${megabytes(limit)} MB.`,
  );
  assert.equal(await page.evaluate(() => window.fileReads), 0, 'the file was read');
  assert.equal(screen.grammar, 'the shipped grammar');
  // The program that was running answers as before.
  await typeLine(page, 'l');
  await waitForPrompt(page);
  assert.deepEqual((await readScreen(page)).echoes, ['l\n']);
  await closePage(page);
});

// The page reads a file by the grammar tool's own rule, compiled in: an
// editor's byte-order mark says UTF-8 and is no text of the grammar.
test('a UTF-8 source that begins with a byte-order mark runs, the mark dropped as the grammar tool drops it', async () => {
  const file = path.join(scratch, 'marked.txt');
  fs.writeFileSync(file, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(CAT_GRAMMAR)]));
  const page = await openPage();
  await waitForPrompt(page);
  await loadGrammar(page, file);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent.startsWith('marked.txt'), WAIT);
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  const screen = await readScreen(page);
  assert.equal(screen.grammar, 'marked.txt (UTF-8, converted)');
  assert.ok(assertPhrasesFrom(screen.text, CAT_PHRASES) > 0, screen.output);
  await closePage(page);
});

// A file is a UTF-8 source when it is valid UTF-8 with a byte outside
// ASCII, or when it reads as UTF-8 to a later line than as Shift-JIS.
const UNCONVERTIBLE_SOURCES = [
  {
    name: 'cafe.txt',
    bytes: Buffer.from('Natterix Data Format Version 0\n＠文\ncafé au lait\n'),
    findings:
      'cafe.txt:3:4: error: the character U+00E9 "é" has no Shift-JIS (code page 932) form, ' +
      'so the program cannot show it; write another in its place [unencodable]\n',
  },
  {
    name: 'stray.txt',
    bytes: Buffer.concat([
      Buffer.from('Natterix Data Format Version 0\n＠文\nねこ'),
      Buffer.from([0xff, 0x0a]),
      Buffer.from('い'),
      Buffer.from([0x80]),
      Buffer.from('ぬ\n'),
      Buffer.from([0xc3, 0x0a]),
    ]),
    findings:
      'stray.txt:3:3: error: bytes that are not UTF-8 (and 2 more such places, on 2 more lines); ' +
      'save the file in UTF-8 [invalid-utf8]\n',
  },
];

test('a UTF-8 source that cannot be converted is reported as the grammar tool reports it, and the program does not start', async () => {
  for (const source of UNCONVERTIBLE_SOURCES) {
    const file = path.join(scratch, source.name);
    fs.writeFileSync(file, source.bytes);
    const page = await openPage();
    await waitForPrompt(page);
    await loadGrammar(page, file);
    await waitForStatus(page, /Not started/);
    const screen = await readScreen(page);
    assert.equal(screen.output, source.findings);
    await page.context.close();
  }
});

// Bytes that begin no CP932 character: 0x80, 0xA0 and 0xFF alone, a lead
// byte before a trail byte that makes no character (0x85 0x40), a lead
// byte before a blank; and the bell inside a phrase.
const STRAY_BYTES_GRAMMAR = Buffer.concat([
  Buffer.from('Natterix Data Format Version 0\n\x81\x97\x95\xb6\n', 'latin1'),
  Buffer.from([0x61, 0x80, 0x62, 0xa0, 0x63, 0xff, 0x64, 0x85, 0x40, 0x65, 0x88, 0x20, 0x66, 0x07, 0x67, 0x0a]),
]);

test('bytes that are no Shift-JIS show as the terminal viewer shows them, one column each', async () => {
  const file = path.join(scratch, 'stray.dat');
  fs.writeFileSync(file, STRAY_BYTES_GRAMMAR);
  const lines = ['', '.'];
  const native = runNative(file, lines.join('\n') + '\n', CLOCK);
  const page = await openPage({ clock: CLOCK });
  await waitForPrompt(page);
  await loadGrammar(page, file);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'stray.dat', WAIT);
  await runSession(page, lines);
  const screen = await readScreen(page);
  assert.equal(native.status, 0);
  assert.equal(screen.output, viewNative(native.bytes));
  assert.ok(screen.output.includes('a\ufffdb\ufffdc\ufffdd\ufffd@e  fg'), screen.output);
  assert.ok((await page.evaluate(() => window.flashes)) > 0, 'the bell in the phrase did not flash the screen');
  await closePage(page);
});

test('a data file with a wrong first line fails the load as the native program does, with status 1', async () => {
  const file = writeGrammar('old.dat', 'Natterix Data Format Version 1\n＠文\nねこ\n', { shiftJis: true });
  const native = runNative(file, '', CLOCK);
  const page = await openPage();
  await waitForPrompt(page);
  await loadGrammar(page, file);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'old.dat', WAIT);
  await waitForStatus(page, /exit status/);
  const screen = await readScreen(page);
  assert.equal(native.status, 1);
  assert.match(screen.status, /exit status 1\./);
  assert.equal(screen.output, viewNative(native.bytes));
  assert.ok(screen.output.endsWith('\nError : Incorrect Natterix Data file.'));
  await page.context.close();
});

// ---- The screen on every window ------------------------------------------

const WINDOWS = [
  { name: 'a phone upright', viewport: { width: 390, height: 844, ...PHONE }, touch: true, upright: true },
  { name: 'a phone on its side', viewport: { width: 844, height: 390, ...PHONE }, touch: true, upright: false },
  { name: 'a laptop', viewport: { width: 1280, height: 800 }, touch: false },
  { name: 'a desktop', viewport: { width: 1920, height: 1080 }, touch: false },
  { name: 'the smallest phone upright', viewport: { width: 320, height: 568, ...PHONE }, touch: true, upright: true },
  { name: 'a 4K monitor', viewport: { width: 3840, height: 2160 }, touch: false },
];

// The font Chromium drew the screen's text with, by its own account.
async function fontsUsed(page, selector) {
  const client = await page.createCDPSession();
  await client.send('DOM.enable');
  await client.send('CSS.enable');
  const { root } = await client.send('DOM.getDocument', { depth: -1 });
  const { nodeId } = await client.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await client.send('CSS.getPlatformFontsForNode', { nodeId });
  await client.detach();
  return fonts.map((f) => f.familyName);
}

// Where the screen's index line lies, and how wide 80 half-width and 40
// full-width characters are on the screen, in its font.
function measureScreen(page) {
  return page.evaluate(() => {
    const root = document.getElementById('text');
    const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    let line = null;
    for (let node = walk.nextNode(); node !== null && line === null; node = walk.nextNode()) {
      const at = node.data.search(/\n\d\d[★☆]/);
      if (at >= 0) line = { node, from: at + 1, to: node.data.indexOf('\n', at + 1) };
    }
    const range = document.createRange();
    range.setStart(line.node, line.from);
    range.setEnd(line.node, line.to);
    const rects = [...range.getClientRects()];
    // On a line of its own that does not wrap, in the screen's font.
    const width = (text) => {
      const probe = document.createElement('span');
      probe.style.cssText = 'position: absolute; white-space: pre; visibility: hidden';
      probe.textContent = text;
      root.append(probe);
      const w = probe.getBoundingClientRect().width;
      probe.remove();
      return w;
    };
    const area = root.getBoundingClientRect();
    const visible = (selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return box.width > 0 && box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth;
    };
    return {
      overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      innerWidth,
      lineRows: new Set(rects.map((r) => Math.round(r.top))).size,
      lineLeft: Math.min(...rects.map((r) => r.left)),
      lineRight: Math.max(...rects.map((r) => r.right)),
      area: { left: area.left, right: area.right, width: root.clientWidth },
      half: width('A'.repeat(80)),
      full: width('あ'.repeat(40)),
      fontSize: parseFloat(getComputedStyle(root).fontSize),
      screenRows: Number(getComputedStyle(document.getElementById('screen')).getPropertyValue('--rows')),
      keys: visible('#keybar'),
      screen: visible('#screen'),
      title: visible('h1'),
      hint: visible('.rotate-hint'),
      touchHelp: visible('.help-touch') || getComputedStyle(document.querySelector('.help-touch')).display !== 'none',
    };
  });
}

test('all 80 columns are on the screen, in DotGothic16, on phones either way up, a laptop, a desktop and a 4K monitor', async () => {
  for (const window of WINDOWS) {
    const page = await openPage({ viewport: window.viewport });
    await waitForPrompt(page);
    const m = await measureScreen(page);
    const about = `${window.name}: ${JSON.stringify(m)}`;
    assert.equal(m.overflow, 0, `horizontal overflow on ${about}`);
    assert.equal(m.lineRows, 1, `the index line wraps on ${about}`);
    assert.ok(m.lineLeft >= 0 && m.lineRight <= m.innerWidth, `the index line leaves the window on ${about}`);
    assert.ok(m.area.left >= 0 && m.area.right <= m.innerWidth, `the 80 columns leave the window on ${about}`);
    // One byte is one column: 80 half-width characters as wide as 40
    // full-width ones, and as wide as the screen's 80 columns.
    assert.ok(Math.abs(m.half - m.full) < 0.01, `80 half-width ${m.half} px, 40 full-width ${m.full} px on ${about}`);
    assert.ok(
      m.half <= m.area.width && m.half + 3 > m.area.width,
      `80 columns ${m.half} px on a screen of ${m.area.width} px on ${about}`,
    );
    assert.deepEqual([...new Set(await fontsUsed(page, '#text'))], ['DotGothic16'], window.name);
    assert.ok(m.screen, `the screen is not wholly in view on ${about}`);
    assert.equal(m.keys, window.touch, `the key bar on ${about}`);
    assert.equal(m.touchHelp, window.touch, `the touch help on ${about}`);
    assert.equal(m.hint, window.touch && window.upright, `the hint to turn the phone on ${about}`);
    if (window.touch && !window.upright) assert.ok(m.title, `the title is out of view on ${about}`);
    // An 80x25 monitor where there is room for one, whole in the window.
    if (!window.touch) assert.equal(m.screenRows, 25, `rows on ${about}`);
    // Text a person can read where there is room for it.
    if (!window.upright) assert.ok(m.fontSize >= 16, `a ${m.fontSize} px font on ${about}`);
    const status = (await readScreen(page)).status;
    assert.equal(/Ctrl-D/.test(status), !window.touch, `the help on ${about}: ${status}`);
    if (window.viewport.width === 390 && window.upright) {
      await page.screenshot({ path: path.join(SITE, 'screenshot-phone.png') });
    }
    assert.deepEqual(page.errors, []);
    await page.context.close();
  }
});

test('on a phone the key bar answers the prompt: Enter a batch, l ten index lines, . the end with status 0', async () => {
  const page = await openPage({ viewport: WINDOWS[0].viewport });
  await waitForPrompt(page);
  // Named as the keys they stand for, for a screen reader too.
  const names = await page.evaluate(() => [...document.querySelectorAll('#keybar button')].map((b) => b.textContent));
  assert.deepEqual(names, ['Enter', 'l', '.', 'Type a line…']);
  assert.deepEqual(await page.$$eval('#keybar button', (buttons) => buttons.map((b) => b.getAttribute('aria-label'))), [
    null,
    null,
    null,
    null,
  ]);
  const indexLines = async () => (await readScreen(page)).text.split('\n').filter((l) => INDEX_LINE.test(l)).length;
  const before = await indexLines();
  await page.tap('#keybar [data-line=""]');
  await waitForPrompt(page);
  let screen = await readScreen(page);
  assert.ok(screen.text.includes(`\n--> \n${SEPARATOR}\n`), "no batch after the key bar's Enter");
  const afterBatch = await indexLines();
  assert.ok(afterBatch >= before);
  await page.tap('#keybar [data-line="l"]');
  await waitForPrompt(page);
  assert.equal(await indexLines(), afterBatch + 10);
  await page.tap('#keybar [data-line="."]');
  await waitForStatus(page, /exit status/);
  screen = await readScreen(page);
  assert.match(screen.status, /ended with exit status 0\./);
  assert.deepEqual(screen.echoes, ['\n', 'l\n', '.\n']);
  // The screen tapped takes the typing.
  await page.tap('#screen');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keyboard');
  await closePage(page);
});

// ---- The font ------------------------------------------------------------------

const FONT_SOURCE = '/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf';

test("the screen's font holds every character of CP932 that DotGothic16 has, and its licence is served beside it", async () => {
  // The characters of the CP932 table, as the build listed them; the
  // font's own tables read by fontTools, the tool that cut it.
  const listed = path.join(SITE, 'cmake', 'web', 'cp932_chars.txt');
  assert.ok(fs.existsSync(listed), `${listed} is missing: make web`);
  const check = spawnSync(
    '/usr/bin/python3',
    [
      '-c',
      `
import json, sys
from fontTools.ttLib import TTFont
wanted = {int(line[2:], 16) for line in open(sys.argv[1]) if line.startswith("U+")}
source = set(TTFont(sys.argv[2]).getBestCmap())
subset = TTFont(sys.argv[3])
cmap = subset.getBestCmap()
width = lambda chars: sorted({subset["hmtx"][cmap[ord(c)]][0] for c in chars})
print(json.dumps({"wanted": len(wanted), "inFont": len(wanted & source), "missing": len((wanted & source) - set(cmap)),
                  "extra": len(set(cmap) - wanted), "half": width("Aｱ~"), "full": width("あ★☆漢")}))
`,
      listed,
      FONT_SOURCE,
      path.join(SITE, 'DotGothic16.woff2'),
    ],
    { encoding: 'utf8' },
  );
  assert.equal(check.status, 0, check.stderr);
  const { wanted, inFont, missing, extra, half, full } = JSON.parse(check.stdout);
  console.log(`# font: ${inFont} of the ${wanted} characters of CP932 are in DotGothic16, and all are in the subset`);
  assert.ok(wanted > 7000, `only ${wanted} characters listed`);
  assert.ok(inFont > 7000, `DotGothic16 has only ${inFont} of them`);
  assert.equal(missing, 0, 'characters of CP932 that the font has are missing from the subset');
  assert.equal(extra, 0, 'the subset holds characters CP932 cannot show');
  // Half-width glyphs half as wide as full-width ones, in the font itself.
  assert.equal(half.length, 1);
  assert.equal(full.length, 1);
  assert.equal(half[0] * 2, full[0]);

  const licence = await fetch(new URL('DotGothic16-LICENSE.txt', site.baseUrl));
  assert.equal(licence.status, 200);
  const text = await licence.text();
  assert.match(text, /License: OFL-1\.1/);
  assert.match(text, /SIL OPEN FONT LICENSE Version 1\.1|Open Font License/);
  const page = await openPage();
  await waitForPrompt(page);
  assert.equal(await page.$eval('.credits a', (a) => a.getAttribute('href')), 'DotGothic16-LICENSE.txt');
  await page.context.close();
});

// ---- The themes ------------------------------------------------------------

test('every theme has text at 4.5:1 or more on its background, and the CRT look is off until chosen', async () => {
  const page = await openPage();
  await waitForPrompt(page);
  const looks = await page.evaluate(async () => {
    const choice = document.getElementById('theme');
    const rgb = (colour) =>
      colour
        .match(/[\d.]+/g)
        .slice(0, 3)
        .map(Number);
    const luminance = (colour) => {
      const [r, g, b] = rgb(colour).map((c) => {
        const v = c / 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => {
      const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
      return (hi + 0.05) / (lo + 0.05);
    };
    const screen = document.getElementById('screen');
    const out = { crtAtFirst: screen.classList.contains('crt') || getComputedStyle(screen).textShadow !== 'none' };
    out.themes = [];
    for (const option of choice.options) {
      choice.value = option.value;
      choice.dispatchEvent(new Event('change'));
      // Past the background's transition.
      await new Promise((resolve) => setTimeout(resolve, 200));
      const background = getComputedStyle(screen).backgroundColor;
      const echo = document.createElement('span');
      echo.className = 'echo';
      document.getElementById('text').append(echo);
      const result = {
        theme: option.value,
        text: contrast(getComputedStyle(screen).color, background),
        echo: contrast(getComputedStyle(echo).color, background),
      };
      echo.remove();
      out.themes.push(result);
    }
    document.getElementById('crt').click();
    out.crtChosen = screen.classList.contains('crt') && getComputedStyle(screen).textShadow !== 'none';
    return out;
  });
  assert.deepEqual(
    looks.themes.map((t) => t.theme),
    ['white', 'green', 'amber', 'light'],
  );
  for (const theme of looks.themes) {
    assert.ok(theme.text >= 4.5, `${theme.theme}: text at ${theme.text.toFixed(2)}:1`);
    assert.ok(theme.echo >= 4.5, `${theme.theme}: typed lines at ${theme.echo.toFixed(2)}:1`);
  }
  assert.equal(looks.crtAtFirst, false);
  assert.equal(looks.crtChosen, true);
  await page.context.close();
});

// ---- Seeds and links ---------------------------------------------------------

// The program's own screen for a seed, as a terminal shows it: the
// launcher's --seed (the banner, then the forum loop after seeding with N),
// its Shift-JIS standard error and output together through the real viewer.
function nativeScreenForSeed(seed, lines) {
  const launcher = path.join(NATIVE, 'launcher', 'velmoran');
  const run = spawnSync('sh', ['-c', 'exec "$0" --shipped-grammar --sjis --seed "$1" 2>&1', launcher, String(seed)], {
    input: lines.join('\n') + '\n',
    timeout: 20000,
  });
  assert.equal(run.error, undefined, `build/launcher/velmoran did not run: ${run.error}`);
  assert.equal(run.status, 0, run.stdout.toString());
  return viewNative(run.stdout);
}
const BANNER = /^Velmoran Version [^\n]*\n/;

test("a link with #seed=N replays the same screen every time, velmoran --seed N's", async () => {
  const lines = ['', 'l', '', '', '.'];
  for (const seed of [0, 7812, 65535]) {
    const shown = [];
    for (let visit = 0; visit < 2; visit += 1) {
      const page = await openPage({ link: `#seed=${seed}` });
      await runSession(page, lines);
      const screen = await readScreen(page);
      assert.equal(await page.$eval('#seed', (n) => n.textContent), String(seed));
      assert.match(screen.status, /exit status 0\./);
      shown.push(screen.output);
      await page.context.close();
    }
    assert.equal(shown[0], shown[1], `seed ${seed}: two visits, two screens`);
    assert.match(shown[0], BANNER);
    assert.equal(shown[0], nativeScreenForSeed(seed, lines), `seed ${seed}`);
  }
});

test("Share gives a link to the seed, theme and line speed; opened, it replays the screen; with one's own grammar the link carries the grammar", async () => {
  // Without a link the seed is the clock's, as the program takes it.
  const page = await openPage({ clock: CLOCK });
  await page.context.overridePermissions(site.baseUrl.replace(/\/$/, ''), [
    'clipboard-read',
    'clipboard-write',
    'clipboard-sanitized-write',
  ]);
  await waitForPrompt(page);
  const seed = CLOCK % 65536;
  assert.equal(await page.$eval('#seed', (n) => n.textContent), String(seed));
  const first = (await readScreen(page)).output;
  await page.select('#theme', 'amber');
  await page.select('#baud', '19200');
  await page.click('#share');
  await waitForStatus(page, /Link copied|link to/);
  const link = await page.$eval('#share-link', (n) => n.value);
  assert.equal(link, `${site.baseUrl}#seed=${seed}&theme=amber&baud=19200`);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  assert.match((await readScreen(page)).status, /^Link copied/);
  assert.doesNotMatch((await readScreen(page)).status, /seed only/);

  // Another browser opens it: the same screen, the theme and speed named.
  const friend = await openPage({ link: link.slice(site.baseUrl.length) });
  await waitForPrompt(friend);
  assert.equal((await readScreen(friend)).output, first);
  assert.equal(await friend.$eval('#theme', (n) => n.value), 'amber');
  assert.equal(await friend.$eval('#baud', (n) => n.value), '19200');
  assert.ok(await friend.evaluate(() => document.body.classList.contains('theme-amber')));
  await friend.context.close();

  const cats = writeGrammar('cats.dat', CAT_GRAMMAR, { shiftJis: true });
  await loadGrammar(page, cats);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'cats.dat', WAIT);
  await waitForPrompt(page);
  await page.click('#share');
  await waitForStatus(page, /its grammar in the link/);
  const grammarLink = await page.$eval('#share-link', (n) => n.value);
  assert.match(grammarLink, /#g=[A-Za-z0-9_-]+&seed=\d+&theme=amber&baud=19200$/);
  // The grammar's bytes as they were, in raw deflate (link_test.js reads
  // such links with natterix unlink).
  const g = Buffer.from(grammarLink.match(/#g=([A-Za-z0-9_-]+)&/)[1], 'base64url');
  assert.deepEqual(require('node:zlib').inflateRawSync(g), fs.readFileSync(cats));
  await closePage(page);
});

// ---- The line speed ---------------------------------------------------------

// Counts, in the page, the bytes it hands to the screen decoder: when, how
// many, and whether the bell was among them (window.arrivals).
function countArrivals() {
  window.arrivals = [];
  let factory;
  Object.defineProperty(window, 'createVelmoran', {
    configurable: true,
    get: () => factory,
    set: (made) => {
      factory = Object.assign(async (options) => {
        const module = await made(options);
        // The module puts its own function in place of the export
        // at its first call: this one stays.
        const show = module._webScreenShow;
        const counted = (at, size) => {
          const took = show(at, size);
          window.arrivals.push([performance.now(), took, module.HEAPU8.subarray(at, at + took).includes(7)]);
          return took;
        };
        Object.defineProperty(module, '_webScreenShow', { get: () => counted, set: () => {} });
        return module;
      }, made);
    },
  });
}

test("at 1200 bps the screen's bytes arrive at 120 a second, typed lines waiting their turn, the screen unchanged", async () => {
  const page = await openPage({ link: '#seed=7812&baud=1200', before: countArrivals });
  // Enter typed at once waits for the first screen to arrive.
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Running'), WAIT);
  await typeLine(page, '');
  await page.waitForFunction(() => document.getElementById('text').textContent.includes('--> '), {
    timeout: 30000,
    polling: 50,
  });
  const arrivals = await page.evaluate(() => window.arrivals);
  await page.waitForFunction(() => /--> \n-{26}\n/.test(document.getElementById('text').textContent), {
    timeout: 60000,
    polling: 100,
  });
  const bytes = arrivals.reduce((sum, [, size]) => sum + size, 0);
  const seconds = (arrivals[arrivals.length - 1][0] - arrivals[0][0]) / 1000;
  const rate = (bytes - arrivals[0][1]) / seconds;
  console.log(
    `# 1200 bps: ${bytes} bytes of the first screen in ${seconds.toFixed(2)} s, ${rate.toFixed(1)} bytes a second`,
  );
  assert.ok(seconds >= 1.5, `the first screen came in ${seconds} s`);
  assert.ok(Math.abs(rate - 120) <= 12, `${rate} bytes a second at 1200 bps`);
  // The first screen, at its pace, and nothing in between: the echo came after the prompt.
  const lines = ['', '.'];
  await typeLine(page, '.');
  await page.waitForFunction(() => /exit status/.test(document.getElementById('status').textContent), {
    timeout: 120000,
    polling: 100,
  });
  const screen = await readScreen(page);
  assert.equal(screen.output, nativeScreenForSeed(7812, lines));
  assert.ok(screen.text.includes(`--> \n${SEPARATOR}\n`), 'the typed line did not wait for the prompt');
  await closePage(page);
});

test('a line speed chosen while the program runs takes effect at once', async () => {
  const page = await openPage({ link: '#seed=7812&baud=300', before: countArrivals });
  // At 300 bps the first screen takes some 7 seconds; switched off after
  // the first bytes, the rest comes at once.
  await page.waitForFunction(() => document.getElementById('text').textContent.length >= 10, WAIT);
  const switched = await page.evaluate(() => performance.now());
  await page.select('#baud', '0');
  await waitForPrompt(page);
  const at = await page.evaluate(() => performance.now());
  assert.ok(at - switched < 1000, `the prompt came ${at - switched} ms after the line speed went off`);
  // Back on, at 2400 bps: the batch comes at 240 bytes a second.
  await page.select('#baud', '2400');
  const before = await page.evaluate(() => window.arrivals.length);
  await typeLine(page, '');
  await waitForPrompt(page);
  const batch = (await page.evaluate(() => window.arrivals)).slice(before);
  const bytes = batch.reduce((sum, [, size]) => sum + size, 0) - batch[0][1];
  const rate = bytes / ((batch[batch.length - 1][0] - batch[0][0]) / 1000);
  assert.ok(Math.abs(rate - 240) <= 24, `${rate} bytes a second at 2400 bps`);
  await page.select('#baud', '0');
  await typeLine(page, '.');
  await waitForStatus(page, /exit status/);
  assert.equal((await readScreen(page)).output, nativeScreenForSeed(7812, ['', '.']));
  await closePage(page);
});

test('at a line speed the bell rings when its byte arrives, after the bytes before it', async () => {
  const lines = ['', 'l', '', 'x', '', '', '.'];
  const native = runNative(path.join(NATIVE, 'Natterix.dat'), lines.join('\n') + '\n', CLOCK);
  const bellAt = native.bytes.indexOf(0x07);
  assert.ok(bellAt > 0, 'the chosen second no longer rings the bell: choose another');
  const page = await openPage({ clock: CLOCK, link: '#baud=19200', before: countArrivals });
  await page.evaluate(() => {
    window.flashTimes = [];
    const screen = document.getElementById('screen');
    // Each time the flash begins (the screen's other classes change too).
    new MutationObserver((changes) => {
      for (const change of changes) {
        const was = (change.oldValue || '').split(' ').includes('flash');
        if (!was && screen.classList.contains('flash')) window.flashTimes.push(performance.now());
      }
    }).observe(screen, { attributes: true, attributeFilter: ['class'], attributeOldValue: true });
  });
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Running'), WAIT);
  // Every line at once: the program answers them all before much of its
  // output has come down the line.
  await page.evaluate(
    (text) => {
      const clip = new DataTransfer();
      clip.setData('text/plain', text);
      document
        .getElementById('keyboard')
        .dispatchEvent(new ClipboardEvent('paste', { clipboardData: clip, bubbles: true, cancelable: true }));
    },
    lines.join('\n') + '\n',
  );
  await page.waitForFunction(() => /exit status/.test(document.getElementById('status').textContent), {
    timeout: 60000,
    polling: 100,
  });
  const { arrivals, flashTimes } = await page.evaluate(() => ({
    arrivals: window.arrivals,
    flashTimes: window.flashTimes,
  }));
  assert.equal(flashTimes.length, 1);
  const bell = arrivals.find(([, , rings]) => rings);
  assert.ok(bell, 'no bell byte came down the line');
  const seconds = (flashTimes[0] - arrivals[0][0]) / 1000;
  const expected = bellAt / 1920;
  assert.ok(
    Math.abs(seconds - expected) <= 0.1 * expected,
    `the bell rang ${seconds} s in, its byte is due at ${expected} s`,
  );
  assert.ok(flashTimes[0] - bell[0] < 100, 'the bell rang apart from its byte');
  assert.equal((await readScreen(page)).output, viewNative(native.bytes));
  await closePage(page);
});

// ---- The page as one file ----------------------------------------------------

test('the page in one file, opened from disk, shows the prompt and plays, fetching nothing', async () => {
  const file = path.join(SITE, 'velmoran-page.html');
  assert.ok(fs.existsSync(file), `${file} is missing: make web`);
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  const fetched = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('request', (request) => fetched.push(request.url()));
  await page.goto(`file://${file}`);
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  await typeLine(page, '.');
  await waitForStatus(page, /exit status/);
  const screen = await readScreen(page);
  assert.match(screen.status, /exit status 0\./);
  assert.ok(screen.text.includes(`\n--> \n${SEPARATOR}\n`));
  assert.deepEqual([...new Set(await fontsUsed(page, '#text'))], ['DotGothic16']);
  assert.deepEqual(
    // The studio's worker comes from a Blob of the page's own text.
    fetched.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:') && url !== `file://${file}`),
    [],
  );
  assert.deepEqual(errors, []);
  await context.close();
});

// The one-file page with grammar (a file) as its shipped grammar, as make
// web GRAMMAR=FILE writes it.
let pagesMade = 0;
function onePageWith(grammar) {
  pagesMade += 1;
  const out = path.join(scratch, `own-page-${pagesMade}.html`);
  const made = spawnSync('python3', [path.join(ROOT, 'web', 'single_file.py'), SITE, out, '--grammar', grammar]);
  assert.equal(made.status, 0, made.stderr.toString());
  return out;
}

test("the one-file page of one's own grammar, opened from disk, plays that grammar's screen at a seed, the native program's", async () => {
  // A UTF-8 source with a name the page's markup must keep as text.
  const source = writeGrammar('cats<script>&.txt', CAT_GRAMMAR);
  const lines = ['', '', '.'];
  const native = runNative(asShiftJis(source), lines.join('\n') + '\n', CLOCK);
  assert.equal(native.status, 0);
  const file = onePageWith(source);
  const page = await openPage({ clock: CLOCK, url: `file://${file}` });
  const fetched = [];
  page.on('request', (request) => fetched.push(request.url()));
  await runSession(page, lines);
  const screen = await readScreen(page);
  assert.equal(screen.output, viewNative(native.bytes));
  assert.ok(assertPhrasesFrom(screen.text, CAT_PHRASES) > 0, screen.output);
  assert.equal(screen.grammar, 'cats<script>&.txt (UTF-8, converted)');
  assert.equal(await page.$('#grammar-name script'), null);
  assert.deepEqual(
    fetched.filter((url) => !url.startsWith('data:') && url !== `file://${file}`),
    [],
  );
  await closePage(page);

  // A Shift-JIS data file travels as it is; the page's own Shipped grammar
  // button comes back to it after another file.
  const data = writeGrammar('kana.dat', KANA_GRAMMAR, { shiftJis: true });
  const kana = await openPage({ url: `file://${onePageWith(data)}` });
  await waitForPrompt(kana);
  await loadGrammar(kana, writeGrammar('cats.dat', CAT_GRAMMAR, { shiftJis: true }));
  await kana.waitForFunction(() => document.getElementById('grammar-name').textContent === 'cats.dat', WAIT);
  await waitForPrompt(kana);
  await kana.click('#shipped');
  await kana.waitForFunction(() => document.getElementById('grammar-name').textContent === 'kana.dat', WAIT);
  await waitForPrompt(kana);
  await typeLine(kana, '');
  await waitForPrompt(kana);
  assert.ok(assertPhrasesFrom((await readScreen(kana)).text, KANA_PHRASES) > 0);
  await closePage(kana);
});

// ---- Keyboard and screen readers ---------------------------------------------

test('Tab alone reaches every control, each showing its focus; the status is announced; the cursor stands still without the focus', async () => {
  const page = await openPage();
  await waitForPrompt(page);
  const reached = [];
  for (let i = 0; i < 25; i += 1) {
    await page.keyboard.press('Tab');
    reached.push(
      await page.evaluate(() => {
        const focused = document.activeElement;
        const shown = focused.id === 'grammar-file' ? focused.closest('label') : focused;
        return {
          id: focused === document.body ? 'body' : focused.id || focused.textContent,
          outline: getComputedStyle(shown).outlineStyle,
        };
      }),
    );
  }
  const ids = reached.map((r) => r.id);
  const settingControls = await page.evaluate(() => window.velmoranPage.settings().map((row) => row.control));
  for (const id of ['grammar-file', 'shipped', 'share', ...settingControls, 'keyboard'])
    assert.ok(ids.includes(id), `Tab did not reach ${id}: ${ids}`);
  for (const r of reached)
    if (r.id !== 'keyboard' && r.id !== 'body') assert.notEqual(r.outline, 'none', `no visible focus on ${r.id}`);
  // Keys alone load a grammar, change the settings and share.
  while ((await page.evaluate(() => document.activeElement.id)) !== 'grammar-file') await page.keyboard.press('Tab');
  const [chooser] = await Promise.all([page.waitForFileChooser(WAIT), page.keyboard.press('Space')]);
  await chooser.accept([writeGrammar('cats.dat', CAT_GRAMMAR, { shiftJis: true })]);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'cats.dat', WAIT);
  await waitForPrompt(page);
  await page.focus('#theme');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.$eval('#theme', (n) => n.value), 'green');
  await page.focus('#share');
  await page.keyboard.press('Enter');
  await waitForStatus(page, /its grammar in the link/);
  assert.deepEqual(await page.$eval('#status', (n) => [n.getAttribute('role'), n.getAttribute('aria-live')]), [
    'status',
    'polite',
  ]);
  const blink = () => page.$eval('.cursor', (n) => getComputedStyle(n).animationName);
  await page.focus('#keyboard');
  assert.equal(await blink(), 'blink');
  await page.focus('#crt');
  assert.equal(await blink(), 'none');
  await page.context.close();
});

test('make web-serve on a port in use says so and names a free one', async () => {
  const taken = http.createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  const port = taken.address().port;
  const serve = spawnSync('python3', [path.join(ROOT, 'scripts', 'serve_site.py'), SITE, String(port)], {
    encoding: 'utf8',
    timeout: 20000,
  });
  taken.close();
  assert.equal(serve.status, 1);
  const offered = serve.stderr.match(
    /^web-serve: cannot serve on 127\.0\.0\.1:(\d+): Address already in use; make web-serve WEB_PORT=(\d+) is free now\n$/,
  );
  assert.ok(offered, serve.stderr);
  assert.equal(Number(offered[1]), port);
  assert.notEqual(Number(offered[2]), port);
});

// ---- The budget ---------------------------------------------------------------

test("the page's transfer (compressed, the font too) is at most 1.5 MB; its first prompt beside the native start-up", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', { cacheDisabled: true });
  let transfer = 0;
  const files = {};
  const urls = {};
  client.on('Network.requestWillBeSent', (e) => {
    urls[e.requestId] = e.request.url;
  });
  client.on('Network.loadingFinished', (e) => {
    transfer += e.encodedDataLength;
    files[path.basename(new URL(urls[e.requestId]).pathname) || 'index.html'] = e.encodedDataLength;
  });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(site.baseUrl);
  await waitForPrompt(page);
  const firstPrompt = await page.evaluate(() => performance.now());
  await context.close();

  // The native program from its start to its end on "." (its first
  // prompt and a little more), the best of a few runs, without faketime.
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  fs.copyFileSync(path.join(NATIVE, 'Natterix.dat'), path.join(dir, 'Natterix.dat'));
  let nativeMs = Infinity;
  for (let i = 0; i < 5; i += 1) {
    const started = process.hrtime.bigint();
    const native = spawnSync(path.join(NATIVE, 'velmoran'), [], { cwd: dir, input: '.\n', timeout: 20000 });
    nativeMs = Math.min(nativeMs, Number(process.hrtime.bigint() - started) / 1e6);
    assert.equal(native.status, 0);
    assert.match(native.stdout.toString('latin1') + native.stderr.toString('latin1'), /--> /);
  }
  const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
  console.log(
    `# transfer: ${kb(transfer)} (${Object.entries(files)
      .map(([f, n]) => `${f} ${kb(n)}`)
      .join(', ')})`,
  );
  console.log(
    `# first prompt: ${firstPrompt.toFixed(0)} ms after the page was asked for; ` +
      `the native program, started to ended on ".": ${nativeMs.toFixed(1)} ms`,
  );
  assert.ok(files['DotGothic16.woff2'] > 0, 'the font was not fetched');
  assert.ok(transfer <= 1.5 * 1024 * 1024, `the page transfers ${transfer} bytes`);
});
