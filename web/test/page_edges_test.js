'use strict';
// The page at its edges, as a newcomer meets them: the keyboard back on
// the screen after a button, the bell's one state, what a link or the
// browser's storage held that the page cannot use.
//
//   node --test web/test/page_edges_test.js      (make web-test)

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const { WAIT, openPage: openSitePage, readScreen, waitForPrompt, waitForStatus, typeLine, closePage } = require('./page_support');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.VELMORAN_SITE || path.join(ROOT, 'build-web'));

const site = useSite(SITE, 'velmoran-edges-', () => {
  for (const file of ['index.html', 'page.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
});
const openPage = (options) => openSitePage(site, options);

const pressed = (page, id) => page.$eval(`#${id}`, (n) => n.getAttribute('aria-pressed'));

// ---- The focus after a button ------------------------------------------------

test('after a click on CRT look, Mute bell, Share or Shipped grammar, Enter shows a batch and leaves the button as it was', async () => {
  const page = await openPage();
  await page.context.overridePermissions(site.baseUrl.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await waitForPrompt(page);
  for (const id of ['crt', 'sound', 'share', 'shipped']) {
    const before = await pressed(page, id);
    await page.click(`#${id}`);
    const after = await pressed(page, id);
    if (id === 'share') await waitForStatus(page, /^Link copied/);
    // The shipped grammar starts the screen again.
    await waitForPrompt(page);
    const echoes = (await readScreen(page)).echoes.length;
    await page.keyboard.press('Enter');
    await waitForPrompt(page);
    const screen = await readScreen(page);
    assert.equal(screen.echoes.length, echoes + 1, `${id}: Enter after the click showed no batch`);
    assert.equal(await pressed(page, id), after, `${id}: Enter pressed the button again`);
    if (before !== null) assert.notEqual(after, before, `${id}: the click did not toggle it`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keyboard', id);
  }
  await closePage(page);
});

test('the bell\'s button shows its state one way: its label stays, pressed while muted; muted, the bell flashes without a tone', async () => {
  // Counts the tones the page starts.
  const countTones = () => {
    window.tones = 0;
    const made = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function counted() {
      window.tones += 1;
      return made.call(this);
    };
  };
  // A second at which a chat line (and its bell) comes with the third batch.
  const CLOCK = Date.UTC(2026, 11, 20, 10, 0, 12) / 1000;
  const LINES = ['', 'l', '', 'x', '', '', '.'];
  const heard = {};
  for (const muted of [false, true]) {
    const page = await openPage({ before: countTones, clock: CLOCK });
    await waitForPrompt(page);
    const label = await page.$eval('#sound', (n) => n.textContent);
    if (muted) await page.click('#sound');
    assert.equal(await page.$eval('#sound', (n) => n.textContent), label, 'the label changed with the state');
    assert.equal(await pressed(page, 'sound'), String(muted));
    // The lamp of a pressed toggle differs from an unpressed one's.
    const lamp = () => page.$eval('#sound', (n) => getComputedStyle(n, '::before').backgroundColor);
    const crtLamp = await page.$eval('#crt', (n) => getComputedStyle(n, '::before').backgroundColor);
    assert.equal((await lamp()) === crtLamp, !muted, 'the lamp does not show the state');
    for (const line of LINES) {
      await typeLine(page, line);
      if (line !== '.') await waitForPrompt(page);
    }
    await waitForStatus(page, /exit status 0/);
    heard[muted] = await page.evaluate(() => ({ flashes: window.flashes, tones: window.tones }));
    await closePage(page);
  }
  assert.ok(heard.false.tones > 0 && heard.false.flashes > 0, `no bell at the chosen second: choose another (${JSON.stringify(heard)})`);
  assert.ok(heard.true.flashes > 0, 'muted, the screen does not flash');
  assert.equal(heard.true.tones, 0, 'muted, the bell still sounds');
});
