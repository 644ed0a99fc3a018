'use strict';
// The studio's Open of a Tracery grammar and its Import of lists, against
// the native natterix import on the same files: the same source, the same
// findings, a new untitled source that leaves the author's draft as it was.
//
//   node --test web/test/import_test.js      (make web-test)
//
// Settings: CHROMIUM, VELMORAN_SITE (else build-web/), VELMORAN_NATIVE
// (else build/).

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const { SITE, NATIVE, WAIT, openStudioIn, closePage } = require('./page_support');

const NATTERIX = path.join(NATIVE, 'natterix');

const site = useSite(SITE, 'velmoran-import-', () => {
  assert.ok(fs.existsSync(path.join(SITE, 'studio', 'studio.js')), `${SITE}/studio/studio.js is missing: make web`);
  assert.ok(fs.existsSync(NATTERIX), `${NATTERIX} is missing: make`);
});
const scratch = site.scratch;

// A file in scratch; its path.
function writeScratch(name, text) {
  const file = path.join(scratch, name);
  fs.writeFileSync(file, text);
  return file;
}

// natterix import of file (in UTF-8, run where the file is, so that the
// findings name it as the studio does): its status, source and findings.
function natterixImport(file) {
  const out = `${file}.natterix.txt`;
  const run = spawnSync(NATTERIX, ['import', path.basename(file), '-o', out, '--utf8'], { cwd: scratch });
  assert.ok(run.status === 0 || run.status === 1, `natterix import: ${run.stderr}`);
  return {
    status: run.status,
    source: run.status === 0 ? fs.readFileSync(out, 'utf8') : null,
    findings: run.stderr
      .toString('utf8')
      .split('\n')
      .filter((line) => line !== ''),
  };
}

// A Tracery grammar with a modifier and an action, which the source cannot
// say; lists with a reference; JSON cut short.
const TRACERY = `{
  "origin": ["#bird.capitalize# sings", "#bird# [who:#bird#]flies"],
  "bird": ["robin", "wren"]
}
`;
const LISTS = 'output\n  a [animal] sleeps\nanimal\n  cat\n  dog\n';
const CUT = '{"origin": [\n';
const DRAFT = 'Natterix Data Format Version 0\n＠文\nわたしの下書き\n';

// The studio, with the author's own draft kept from an earlier visit.
const openStudio = () =>
  openStudioIn(site, site.baseUrl, {
    before: async (context) => {
      const first = await context.newPage();
      await first.goto(site.baseUrl);
      await first.evaluate((text) => {
        localStorage.setItem('velmoran.studio.draft', JSON.stringify({ name: 'mine.txt', text }));
      }, DRAFT);
      await first.close();
    },
  });

// The source as the studio holds it, by its Download source.
async function downloadedSource(page) {
  const name = await page.$eval('#studio-name', (n) => n.textContent);
  const at = path.join(page.downloads, name);
  if (fs.existsSync(at)) fs.rmSync(at);
  await page.click('#studio-download-source');
  for (let i = 0; i < 200 && !fs.existsSync(at); i += 1) await new Promise((r) => setTimeout(r, 50));
  return fs.readFileSync(at, 'utf8');
}

const shownImport = (page) =>
  page.$$eval('#studio-import-findings li', (items) => items.map((li) => [li.className, li.textContent]));
const keptDraft = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('velmoran.studio.draft')));
const importShows = (page, pattern) =>
  page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('studio-import-summary').textContent),
    WAIT,
    pattern.source,
  );

test("a Tracery grammar opened and lists imported give natterix import's source and findings, as a new untitled source beside the author's draft", async () => {
  const page = await openStudio();
  assert.equal(await page.$eval('#studio-name', (n) => n.textContent), 'mine.txt');

  const tracery = writeScratch('birds.json', TRACERY);
  const native = natterixImport(tracery);
  assert.equal(native.status, 0);
  assert.equal(native.findings.length, 2, native.findings.join('\n'));
  await (await page.$('#studio-file')).uploadFile(tracery);
  await importShows(page, /natterix import of birds\.json: 0 errors, 2 warnings/);
  assert.equal(await page.$eval('#studio-name', (n) => n.textContent), 'untitled.txt');
  assert.deepEqual(
    await shownImport(page),
    native.findings.map((line) => ['warning', line]),
  );
  assert.equal(await downloadedSource(page), native.source);
  // The source's own check, as for any source: the imported one is clean.
  await page.waitForFunction(
    () => document.getElementById('studio-summary').textContent === 'natterix check finds nothing.',
    WAIT,
  );
  assert.match(
    await page.$eval('#studio-note', (n) => n.textContent),
    /from an import of birds\.json: your own draft is kept apart/,
  );
  assert.deepEqual(await keptDraft(page), { name: 'mine.txt', text: DRAFT });

  // Lists, by Import; then My draft brings the author's own back, the
  // import's list gone with it.
  const lists = writeScratch('pets.txt', LISTS);
  const listed = natterixImport(lists);
  await (await page.$('#studio-import-file')).uploadFile(lists);
  await importShows(page, /natterix import carried all of pets\.txt\./);
  assert.deepEqual(await shownImport(page), []);
  assert.equal(await downloadedSource(page), listed.source);
  assert.deepEqual(await keptDraft(page), { name: 'mine.txt', text: DRAFT });
  await page.click('#studio-my-draft');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'mine.txt', WAIT);
  assert.equal(await downloadedSource(page), DRAFT);
  assert.ok(await page.$eval('#studio-import', (n) => n.hidden));
  await closePage(page);
});

test("a file that does not read as JSON is not imported: the source stays, the error in natterix import's words", async () => {
  const page = await openStudio();
  const cut = writeScratch('cut.json', CUT);
  const native = natterixImport(cut);
  assert.equal(native.status, 1);
  await (await page.$('#studio-file')).uploadFile(cut);
  await importShows(page, /natterix import of cut\.json: 1 error, 0 warnings/);
  assert.deepEqual(
    await shownImport(page),
    native.findings.map((line) => ['error', line]),
  );
  assert.match(native.findings[0], /\[import-input\]$/);
  assert.match(await page.$eval('#studio-note', (n) => n.textContent), /cut\.json was not imported/);
  assert.equal(await page.$eval('#studio-name', (n) => n.textContent), 'mine.txt');
  assert.equal(await downloadedSource(page), DRAFT);
  await closePage(page);
});
