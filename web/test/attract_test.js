'use strict';
// Attract mode, the overlay and the recording on the page, against the
// terminal's: for a seed at a line speed, the page played by itself shows
// the screen velmoran --seed N --baud B --attract shows and records the
// same events at the same times; a key or a tap ends it; the overlay is
// the screen alone on a transparent page.
//
//   node --test web/test/attract_test.js      (make web-test)

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const { useSite } = require('./browser');
const {
  SITE,
  NATIVE,
  WAIT,
  openPage: openSitePage,
  readScreen,
  waitForPrompt,
  typeLine,
  closePage,
  decodeImages,
} = require('./page_support');

const LAUNCHER = path.join(NATIVE, 'launcher', 'velmoran');

const site = useSite(SITE, 'velmoran-attract-', () => {
  for (const file of ['index.html', 'page.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
  assert.ok(fs.existsSync(LAUNCHER), `${LAUNCHER} is missing: make`);
});
const openPage = (options) => openSitePage(site, options);

// A recording's lines: its header (parsed) and its events.
function parseCast(text) {
  const lines = text.split('\n').filter((l) => l !== '');
  return { header: JSON.parse(lines[0]), events: lines.slice(1).map((l) => JSON.parse(l)) };
}
const textOf = (events) =>
  events
    .map((e) => e[2])
    .join('')
    .replaceAll('\r\n', '\n');

// The terminal's attract mode for seed at baud, recorded, for seconds of
// its (real) time; its standard input a pipe that stays open and silent.
function terminalAttract(seed, baud, seconds) {
  const file = path.join(site.scratch, `terminal-${seed}-${baud}.cast`);
  // No line speed (the page's baud=0) is the launcher's without --baud.
  const line = baud > 0 ? ['--baud', String(baud)] : [];
  const child = spawn(
    LAUNCHER,
    [
      '--shipped-grammar',
      '--seed',
      String(seed),
      ...line,
      '--attract',
      '--record',
      file,
      '--exit-after',
      `${seconds}s`,
    ],
    { stdio: ['pipe', 'pipe', 'pipe'] },
  );
  const out = [];
  child.stdout.on('data', (d) => out.push(d));
  child.stderr.on('data', (d) => out.push(d));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => {
        child.kill();
        reject(new Error('velmoran --attract did not end by --exit-after'));
      },
      (seconds + 60) * 1000,
    );
    child.on('exit', (status) => {
      clearTimeout(timer);
      if (status !== 0) reject(new Error(`velmoran --attract: status ${status}: ${Buffer.concat(out)}`));
      else resolve({ status, screen: Buffer.concat(out).toString('utf8'), cast: fs.readFileSync(file, 'utf8') });
    });
  });
}

// Waits until the page's recording holds an event at or after seconds of
// its virtual time; returns the recording and the screen read with it.
async function playUntil(page, seconds) {
  await page.waitForFunction(
    (s) => {
      const lines = window.velmoranPage.recording().trim().split('\n');
      return lines.length > 1 && JSON.parse(lines[lines.length - 1])[0] >= s;
    },
    { timeout: (seconds + 90) * 1000, polling: 200 },
    seconds,
  );
  // The screen's text (without the cursor) read with the recording.
  return page.evaluate(() => {
    let text = '';
    const walk = document.createTreeWalker(document.getElementById('text'), NodeFilter.SHOW_TEXT);
    for (let node = walk.nextNode(); node !== null; node = walk.nextNode())
      if (!node.parentElement.closest('.cursor')) text += node.data;
    return { cast: window.velmoranPage.recording(), attracting: window.velmoranPage.attracting(), text };
  });
}

// `asciinema cat` of a recording: it reads the terminal, so it gets one.
function asciinemaCat(file) {
  const run = spawnSync('script', ['-qec', `asciinema cat '${file}'`, '/dev/null'], { input: '', timeout: 30000 });
  assert.equal(run.status, 0, run.stderr.toString());
  return run.stdout.toString('utf8').replaceAll('\r\n', '\n');
}

test("#attract=1 with seed= and baud= plays the terminal's screen by itself, and Record gives the terminal's events at its times", async () => {
  // A bounded stretch of virtual time, within what both have played.
  const STRETCH = 9;
  for (const [seed, baud] of [
    [4242, 9600],
    [777, 0],
  ]) {
    const terminal = terminalAttract(seed, baud, STRETCH + 3);
    const page = await openPage({ link: `#seed=${seed}&baud=${baud}&attract=1` });
    const played = await playUntil(page, STRETCH + 1);
    assert.equal(played.attracting, true, 'attract mode stopped by itself');
    assert.equal(await page.$eval('#attract', (n) => n.getAttribute('aria-pressed')), 'true');
    const native = await terminal;
    assert.equal(native.status, 0, native.screen);

    const ours = parseCast(played.cast);
    const theirs = parseCast(native.cast);
    assert.equal(ours.header.width, 80);
    const within = (events) => events.filter((e) => e[0] < STRETCH);
    assert.ok(within(theirs.events).length >= 3, `${seed}: too short a stretch to compare`);
    assert.deepEqual(within(ours.events), within(theirs.events), `seed ${seed} at ${baud}: the events`);
    // The reader typed at least once in the stretch (the echo of a line).
    assert.match(textOf(within(ours.events)), /--> [^\n]*\n/);
    // What the page's recording holds is what its screen showed, and what
    // the terminal showed; the page's file gives its text back to asciinema.
    assert.equal(played.text, textOf(ours.events));
    assert.ok(native.screen.startsWith(textOf(within(theirs.events))));
    const file = path.join(site.scratch, `page-${seed}.cast`);
    fs.writeFileSync(file, played.cast);
    assert.equal(asciinemaCat(file), textOf(ours.events));
    await closePage(page);
  }
});

test('a key or a tap ends attract mode: the key does not reach the program, the person has the prompt', async () => {
  for (const how of ['key', 'tap']) {
    const page = await openPage({ link: '#seed=4242&attract=1' });
    await waitForPrompt(page);
    assert.equal(await page.evaluate(() => window.velmoranPage.attracting()), true);
    if (how === 'key') {
      await page.focus('#keyboard');
      await page.keyboard.press('KeyL');
    } else {
      await page.click('#screen');
    }
    await page.waitForFunction(() => !window.velmoranPage.attracting(), WAIT);
    assert.equal(await page.$eval('#attract', (n) => n.getAttribute('aria-pressed')), 'false');
    assert.match((await readScreen(page)).status, /Attract mode ended/);
    await waitForPrompt(page);
    assert.equal(await page.$eval('#text .typing', (n) => n.textContent), '', `${how}: reached the program`);
    // The person's Enter shows a batch, as ever.
    const before = (await readScreen(page)).text;
    await typeLine(page, '');
    await page.waitForFunction((n) => document.getElementById('text').textContent.length > n, WAIT, before.length);
    await waitForPrompt(page);
    await closePage(page);
  }
});

test('the Attract mode control starts the screen again played by itself; Record is reachable by keys and named', async () => {
  const page = await openPage({ link: '#seed=31' });
  await waitForPrompt(page);
  assert.equal(await page.evaluate(() => window.velmoranPage.attracting()), false);
  await page.click('#attract');
  await page.waitForFunction(() => window.velmoranPage.attracting(), WAIT);
  assert.equal(await page.$eval('#seed', (n) => n.textContent), '31');
  // A click on the control while it plays ends it, and does not start it again.
  await page.click('#attract');
  await page.waitForFunction(() => !window.velmoranPage.attracting(), WAIT);
  assert.equal(await page.$eval('#attract', (n) => n.getAttribute('aria-pressed')), 'false');
  assert.equal(await page.evaluate(() => window.velmoranPage.attracting()), false);
  await closePage(page);

  // A person's session records as well, the echo of the lines typed
  // among the program's text, as the screen shows it.
  const person = await openPage({ link: '#seed=31' });
  await waitForPrompt(person);
  await typeLine(person, 'l');
  await waitForPrompt(person);
  const cast = parseCast(await person.evaluate(() => window.velmoranPage.recording()));
  assert.equal(textOf(cast.events), (await readScreen(person)).text);
  assert.match(textOf(cast.events), /--> l\n/);
  // Record downloads that recording, as a file named by the seed.
  const downloads = fs.mkdtempSync(path.join(site.scratch, 'downloads-'));
  const cdp = await person.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {
    behavior: 'allow',
    downloadPath: downloads,
    browserContextId: person.browserContext().id,
  });
  await person.click('#record');
  const file = path.join(downloads, 'velmoran-seed-31.cast');
  for (let tries = 0; !fs.existsSync(file) && tries < 200; tries += 1) await new Promise((r) => setTimeout(r, 100));
  assert.equal(fs.readFileSync(file, 'utf8'), await person.evaluate(() => window.velmoranPage.recording()));
  assert.equal(
    await person.evaluate(() => document.activeElement.id),
    'keyboard',
    'the keyboard is not back on the screen',
  );
  // Both controls are buttons, named, in the Tab order.
  for (const id of ['attract', 'record', 'picture', 'animation']) {
    const control = await person.$eval(`#${id}`, (n) => ({
      tag: n.tagName,
      name: n.textContent.trim(),
      tab: n.tabIndex,
    }));
    assert.equal(control.tag, 'BUTTON');
    assert.notEqual(control.name, '');
    assert.ok(control.tab >= 0);
  }
  await closePage(person);
});

test('#overlay=1: the screen alone, every pixel outside its characters fully transparent, at the stated size', async () => {
  const viewport = { width: 1024, height: 800 };
  const page = await openPage({ link: '#overlay=1&seed=4242&theme=green&attract=1', viewport });
  await waitForPrompt(page);
  const layout = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    // Each character's box; a blank is none.
    const boxes = [];
    const walk = document.createTreeWalker(document.getElementById('text'), NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let node = walk.nextNode(); node !== null; node = walk.nextNode()) {
      for (let i = 0; i < node.data.length; i += 1) {
        if (/\s/.test(node.data[i])) continue;
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        for (const r of range.getClientRects())
          if (r.bottom > 0 && r.top < innerHeight) boxes.push([r.left, r.top, r.right, r.bottom]);
      }
    }
    return {
      header: getComputedStyle(document.querySelector('header')).display,
      size: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
      screen: [screen.left, screen.top, screen.right, screen.bottom],
      boxes,
    };
  });
  assert.equal(layout.header, 'none');
  // The stated size: 1024x800 holds the 80x25 screen at 24 px.
  assert.ok(
    layout.size >= 24 && layout.screen[2] <= viewport.width && layout.screen[3] <= viewport.height,
    JSON.stringify(layout.screen) + ` at ${layout.size}px`,
  );
  assert.ok(layout.boxes.length > 100);
  const [shot] = await decodeImages(page, [
    { data: await page.screenshot({ omitBackground: true, encoding: 'base64' }), type: 'image/png' },
  ]);
  // A pixel is the text's when it is within a character's box (a pixel
  // of slack for the edges' rounding).
  const inText = new Uint8Array(shot.width * shot.height);
  for (const [l, t, r, b] of layout.boxes) {
    for (let y = Math.max(0, Math.floor(t) - 1); y < Math.min(shot.height, Math.ceil(b) + 1); y += 1)
      for (let x = Math.max(0, Math.floor(l) - 1); x < Math.min(shot.width, Math.ceil(r) + 1); x += 1)
        inText[y * shot.width + x] = 1;
  }
  let opaqueOutside = 0;
  let opaqueInside = 0;
  for (let i = 0; i < inText.length; i += 1) {
    const alpha = shot.data[i * 4 + 3];
    if (alpha === 0) continue;
    if (inText[i]) opaqueInside += 1;
    else opaqueOutside += 1;
  }
  assert.equal(opaqueOutside, 0, 'pixels outside the characters that are not fully transparent');
  assert.ok(opaqueInside > 1000, 'the characters themselves did not show');
  await closePage(page);
});
