'use strict';
// The page as its tests use it: a fresh page, the screen read as a person
// reads it, typing at the prompt, and the common ending of a test's page.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const WAIT = { timeout: 20000, polling: 50 };

// The tree, the site (VELMORAN_SITE, else build-web/) and the native build
// (VELMORAN_NATIVE, else build/) that the page's tests run against.
const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.VELMORAN_SITE || path.join(ROOT, 'build-web'));
const NATIVE = path.resolve(process.env.VELMORAN_NATIVE || path.join(ROOT, 'build'));

// The Content-Security-Policy as docs/development.md states it for hosts:
// its one line that begins with the header's name (undefined if none).
function guidePolicy() {
  const guide = path.join(ROOT, 'docs', 'development.md');
  return (fs.readFileSync(guide, 'utf8').match(/^ *Content-Security-Policy: (.+)$/m) || [])[1];
}

// A clock second at which the shipped grammar's session of the tests
// ('', 'l', '', 'x', '', '', '.') rings the bell once and cuts several
// characters at a field's byte count.
const CLOCK = Date.UTC(2026, 11, 20, 10, 0, 12) / 1000;

// A phone, as puppeteer's setViewport takes it beside a width and height.
const PHONE = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// A fresh page of site (browser.js's useSite) with a storage of its own; with clock (seconds), the page's
// Date says that second from the start; before runs in the page before
// its own script (every visit); viewport as puppeteer's setViewport takes
// it; link is what follows the page's address ('#seed=5', say); url
// another address (the single file on disk).
async function openPage(site, { clock, before, viewport, link = '', url } = {}) {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(viewport || { width: 800, height: 600 });
  if (before !== undefined) await page.evaluateOnNewDocument(before);
  if (clock !== undefined) {
    await page.evaluateOnNewDocument((ms) => {
      Date.now = () => ms;
    }, clock * 1000);
  }
  // Counts the bell's flashes of the screen.
  await page.evaluateOnNewDocument(() => {
    window.flashes = 0;
    document.addEventListener('DOMContentLoaded', () => {
      const screen = document.getElementById('screen');
      if (screen === null) return;
      new MutationObserver(() => {
        if (screen.classList.contains('flash')) window.flashes += 1;
      }).observe(screen, { attributes: true, attributeFilter: ['class'] });
    });
  });
  await page.goto(url || site.baseUrl + link);
  page.context = context;
  return page;
}

// A fresh page at url's #studio (site's address, or a file:// one) in a
// browser context of its own that downloads into a folder of its own in
// site's scratch (page.downloads), once the studio has checked what it
// opened with; before(context) runs first (to set its storage, say);
// page.fetched lists what the page asked for.
async function openStudioIn(site, url, { before } = {}) {
  const downloads = fs.mkdtempSync(path.join(site.scratch, 'downloads-'));
  const context = await site.browser.createBrowserContext({
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
  });
  if (before !== undefined) await before(context);
  const page = await context.newPage();
  page.errors = [];
  page.fetched = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('request', (request) => page.fetched.push(request.url()));
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(`${url}#studio`);
  await page.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  page.context = context;
  page.downloads = downloads;
  return page;
}

// The screen as a person reads it (text), what the program wrote (output:
// the screen without the echo of typed lines), and the typed lines as
// echoed.
function readScreen(page) {
  return page.evaluate(() => {
    const root = document.getElementById('text');
    let text = '';
    let output = '';
    const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walk.nextNode(); node !== null; node = walk.nextNode()) {
      if (node.parentElement.closest('.cursor')) continue;
      text += node.data;
      if (!node.parentElement.closest('.echo')) output += node.data;
    }
    return {
      text,
      output,
      echoes: [...root.querySelectorAll('.echo:not(.typing)')].map((n) => n.textContent),
      status: document.getElementById('status').textContent,
      grammar: document.getElementById('grammar-name').textContent,
    };
  });
}

// Waits until the program has answered every typed line and waits for
// the next one at the "--> " prompt; a wait that fails says what the
// page showed.
async function waitForPrompt(page) {
  try {
    await page.waitForFunction(() => {
      const typing = document.querySelector('#text .typing');
      const last = typing && typing.previousSibling;
      return last !== null && last.nodeType === Node.TEXT_NODE && last.textContent.endsWith('--> ');
    }, WAIT);
  } catch (e) {
    const shown = await readScreen(page).catch(() => ({}));
    e.message +=
      ` (status: ${JSON.stringify(shown.status)}, the screen's end: ${JSON.stringify((shown.text || '').slice(-120))}, ` +
      `errors: ${JSON.stringify(page.errors)})`;
    throw e;
  }
}

function waitForStatus(page, pattern) {
  return page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('status').textContent),
    WAIT,
    pattern.source,
  );
}

async function typeLine(page, line) {
  await page.focus('#keyboard');
  if (line !== '') await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

async function endInput(page) {
  await page.focus('#keyboard');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
}

// Types lines one at a time, each once the program waits for it; the
// last one, ".", ends the program, as does endOfInput after the lines.
async function runSession(page, lines, { endOfInput = false } = {}) {
  await waitForPrompt(page);
  for (const [i, line] of lines.entries()) {
    await typeLine(page, line);
    if (i < lines.length - 1 || endOfInput) await waitForPrompt(page);
  }
  if (endOfInput) await endInput(page);
  await waitForStatus(page, /exit status \d+/);
}

// Replaces the studio editor's text by pasting text over all of it: a
// line end typed would start the next line as the editor sees fit.
async function pasteSource(page, text) {
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document
      .querySelector('#studio-editor .cm-content')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// Waits until what the studio shows is of its source as it stands.
const settled = (page) =>
  page.waitForFunction(() => document.getElementById('studio').dataset.settled === 'true', WAIT);

// The common ending of a test's page: no error of the page's script on
// the way, and the page's browser context closed.
async function closePage(page) {
  assert.deepEqual(page.errors, []);
  await page.context.close();
}

// Images (each { data: base64, type, last }) decoded by the browser, on a
// page of its own: each as { width, height, data (RGBA) }; an animation's
// last frame where last is set. The page is a plain file of the site, so
// that it is a secure context, where ImageDecoder is.
async function decodeImages(page, images) {
  const blank = await page.browserContext().newPage();
  await blank.goto(new URL('DotGothic16-LICENSE.txt', page.url()).href);
  const out = await blank.evaluate(async (list) => {
    const decoded = [];
    for (const { data, type, last } of list) {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      let image;
      if (last) {
        const decoder = new ImageDecoder({ data: bytes, type });
        await decoder.tracks.ready;
        const frames = decoder.tracks.selectedTrack.frameCount;
        image = (await decoder.decode({ frameIndex: frames - 1 })).image;
      } else {
        image = await createImageBitmap(new Blob([bytes], { type }));
      }
      const width = image.displayWidth || image.width;
      const height = image.displayHeight || image.height;
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      decoded.push({ width, height, data: Array.from(context.getImageData(0, 0, width, height).data) });
    }
    return decoded;
  }, images);
  await blank.close();
  return out;
}

module.exports = {
  ROOT,
  SITE,
  NATIVE,
  CLOCK,
  openStudioIn,
  guidePolicy,
  PHONE,
  decodeImages,
  WAIT,
  openPage,
  readScreen,
  waitForPrompt,
  waitForStatus,
  typeLine,
  endInput,
  runSession,
  closePage,
  pasteSource,
  settled,
};
