'use strict';
// The page as one file (build-web/velmoran-page.html) with the studio in
// it, opened from disk, and the studio's Save as a page: the same file as
// web/single_file.py --grammar (make web GRAMMAR=FILE) makes, from the
// site and from the one file alike, which plays that grammar.
//
//   node --test web/test/one_file_test.js      (make web-test)
//
// Settings: CHROMIUM, VELMORAN_SITE (else build-web/).

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const {
  ROOT,
  SITE,
  WAIT,
  guidePolicy,
  openPage,
  openStudioIn,
  readScreen,
  waitForPrompt,
  typeLine,
  closePage,
} = require('./page_support');

const ONE_FILE = path.join(SITE, 'velmoran-page.html');

// The site as a host serves it under the guide's policy, which Save as a
// page's fetch of velmoran-page.html must pass.
const site = useSite(
  SITE,
  'velmoran-one-file-',
  () => {
    assert.ok(fs.existsSync(ONE_FILE), `${ONE_FILE} is missing: make web`);
  },
  { 'Content-Security-Policy': guidePolicy() },
);
const scratch = site.scratch;

// A grammar whose every phrase is one of BIRD_PHRASES, in a name the
// page's markup must keep as text.
const BIRD_NAME = 'birds<b>&.txt';
const BIRD_GRAMMAR = [
  'Natterix Data Format Version 0',
  '＠文',
  '＝鳥＋声',
  '＠鳥',
  'すずめが',
  'からすが',
  '＠声',
  'ないた。',
  '',
].join('\n');
const BIRD_PHRASES = ['すずめがないた。', 'からすがないた。'];

// web/single_file.py's page with grammar (a file) as its shipped grammar.
function madeInTerminal(grammar) {
  const out = path.join(scratch, 'terminal-page.html');
  const made = spawnSync('python3', [path.join(ROOT, 'web', 'single_file.py'), SITE, out, '--grammar', grammar]);
  assert.equal(made.status, 0, made.stderr.toString());
  return fs.readFileSync(out);
}

const openStudio = (url) => openStudioIn(site, url);

async function downloaded(page, file) {
  const at = path.join(page.downloads, file);
  for (let i = 0; i < 400 && !fs.existsSync(at); i += 1) await new Promise((r) => setTimeout(r, 50));
  // The browser names the file once it is whole.
  return fs.readFileSync(at);
}

// The editor's text as its lines show it (a long source's first screens:
// the editor draws only what is in view).
const editorText = (page) =>
  page.$$eval('#studio-editor .cm-line', (lines) => lines.map((l) => l.textContent).join('\n'));

// The grammar opened in the studio as a file of its own, then Save as a
// page: the file downloaded.
async function savedPage(page, grammar) {
  await (await page.$('#studio-file')).uploadFile(grammar);
  await page.waitForFunction(
    (name) => document.getElementById('studio-name').textContent === name,
    WAIT,
    path.basename(grammar),
  );
  await page.click('#studio-save-page');
  await page.waitForFunction(
    () => /saved as velmoran-page\.html/.test(document.getElementById('studio-note').textContent),
    WAIT,
  );
  return downloaded(page, 'velmoran-page.html');
}

test('the one file opened from disk has the studio: the shipped source, findings as typed, fetching nothing', async () => {
  const page = await openStudio(`file://${ONE_FILE}`);
  const shipped = fs.readFileSync(path.join(ROOT, 'data', 'natterix.txt'), 'utf8');
  assert.ok(shipped.startsWith(await editorText(page)));
  await page.waitForFunction(() => /natterix check/.test(document.getElementById('studio-summary').textContent), WAIT);
  // The shipped source and the starter, carried in the file, each whole
  // as the studio keeps its draft; then a finding as it is typed.
  const kept = () => page.evaluate(() => JSON.parse(localStorage.getItem('velmoran.studio.draft')));
  for (const [button, file] of [
    ['#studio-starter', 'starter.txt'],
    ['#studio-shipped', 'natterix.txt'],
    ['#studio-starter', 'starter.txt'],
  ]) {
    await page.click(button);
    await page.waitForFunction((name) => document.getElementById('studio-name').textContent === name, WAIT, file);
    assert.deepEqual(await kept(), { name: file, text: fs.readFileSync(path.join(ROOT, 'data', file), 'utf8') });
  }
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.type('\n＝＋名無し');
  await page.waitForFunction(
    () => [...document.querySelectorAll('#studio-findings li')].some((li) => /名無し/.test(li.textContent)),
    WAIT,
  );
  // Its worker made from the file's own text, which no fetch could have.
  assert.equal(await page.$eval('#studio', (s) => s.dataset.worker), 'made from the page');
  assert.deepEqual(
    page.fetched.filter(
      (url) => !url.startsWith('data:') && !url.startsWith('blob:') && !url.startsWith(`file://${ONE_FILE}`),
    ),
    [],
  );
  await closePage(page);
});

test("Save as a page gives make web GRAMMAR=FILE's file byte for byte, from the site and from the one file; opened from disk, it plays that grammar and its studio opens it", async () => {
  const grammar = path.join(scratch, BIRD_NAME);
  fs.writeFileSync(grammar, BIRD_GRAMMAR);
  const expected = madeInTerminal(grammar);

  const fromSite = await openStudio(site.baseUrl);
  assert.ok((await savedPage(fromSite, grammar)).equals(expected), 'the site made another page');
  await closePage(fromSite);
  const fromFile = await openStudio(`file://${ONE_FILE}`);
  const saved = await savedPage(fromFile, grammar);
  assert.ok(saved.equals(expected), 'the one file made another page');
  await closePage(fromFile);

  // The page made from a page made so is the same again.
  const own = path.join(scratch, 'birds-page.html');
  fs.writeFileSync(own, saved);
  const again = await openStudio(`file://${own}`);
  assert.equal(await again.$eval('#studio-name', (n) => n.textContent), BIRD_NAME);
  assert.equal(await editorText(again), BIRD_GRAMMAR);
  assert.ok((await savedPage(again, grammar)).equals(expected), 'the saved page made another page');
  await closePage(again);

  const page = await openPage(site, { url: `file://${own}` });
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  const screen = await readScreen(page);
  assert.equal(screen.grammar, `${BIRD_NAME} (UTF-8, converted)`);
  const body = screen.text.split('\n').filter((line) => BIRD_PHRASES.includes(line));
  assert.ok(body.length > 0, screen.text);
  await closePage(page);
});
