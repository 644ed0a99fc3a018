'use strict';
// A grammar carried by the page's link (#g=…&seed=N), in headless
// Chromium against the native natterix link and unlink: a link natterix
// makes plays its grammar's screen at its seed and opens its source in the
// studio, the reader's draft kept apart; the studio's Share makes a link
// natterix unlink gives the source back from, byte for byte; a link that
// is cut, altered or too large once inflated is refused in one line and
// the shipped grammar plays; nothing a link carries reaches the page as
// markup; a grammar whose link would be too long is told so.
//
//   node --test web/test/link_test.js      (make web-test)
//
// Settings: CHROMIUM, VELMORAN_SITE (else build-web/), VELMORAN_NATIVE
// (else build/).

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { useSite } = require('./browser');
const {
  ROOT,
  SITE,
  NATIVE,
  WAIT,
  openPage,
  readScreen,
  waitForPrompt,
  closePage,
  pasteSource,
  settled,
} = require('./page_support');

const NATTERIX = path.join(NATIVE, 'natterix');

const site = useSite(SITE, 'velmoran-link-', () => {
  for (const file of ['index.html', 'studio/studio.js', 'studio/worker.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
  assert.ok(fs.existsSync(NATTERIX), `${NATTERIX} is missing: make`);
});

function natterix(args, input) {
  const run = spawnSync(NATTERIX, args, { cwd: site.scratch, input, maxBuffer: 64 * 1024 * 1024 });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString('utf8') };
}

const HEADER = 'Natterix Data Format Version 0';
// A grammar whose every phrase says where it came from.
const OWN = [HEADER, '＠文', '＝どこ＋から', '＠どこ', 'リンクの', 'リンク先の', '＠から', '一句です。', ''].join('\n');

// natterix link's link for the page at base, of the file named name in scratch.
function nativeLink(name, text, seed) {
  fs.writeFileSync(path.join(site.scratch, name), text);
  const made = natterix(['link', name, '--base', `${site.baseUrl}`, '--seed', String(seed)]);
  assert.equal(made.status, 0, made.stderr);
  return made.stdout.toString('utf8').trim();
}

const studioReady = (page) =>
  page.waitForFunction(
    () =>
      document.getElementById('studio').dataset.ready === 'true' &&
      document.getElementById('studio').dataset.settled !== 'false',
    WAIT,
  );
const editorText = (page) =>
  page.$$eval('#studio-editor .cm-line', (lines) => lines.map((l) => l.textContent).join('\n'));

test("a link natterix makes plays its grammar at its seed, and the studio opens its source, the reader's draft kept apart", async () => {
  const link = nativeLink('own.txt', OWN, 4242);
  const draft = JSON.stringify({ name: 'mine.txt', text: `${HEADER}\n＠文\n私の下書き\n` });
  const page = await openPage(site, {
    link: link.slice(link.indexOf('#')),
    // The reader's draft, there before the link is opened.
    before: `localStorage.getItem('velmoran.studio.draft') || localStorage.setItem('velmoran.studio.draft', ${JSON.stringify(draft)});`,
  });
  await waitForPrompt(page);
  const screen = await readScreen(page);
  assert.match(screen.text, /リンク(先)?の一句です。/);
  assert.equal(await page.$eval('#seed', (n) => n.textContent), '4242');
  assert.match(screen.grammar, /^linked\.txt/);
  assert.equal(await page.$eval('#grammar-note', (n) => n.textContent), ' (from the link, for this visit)');
  // The same screen as natterix screen of that grammar at that seed.
  const native = natterix(['screen', 'own.txt', '--seed', '4242', '--utf8'], '');
  assert.ok(native.stdout.toString('utf8').includes(screen.output.split('\n').find((l) => l.includes('一句です。'))));

  // The page's own Share of the grammar playing carries it on.
  await page.click('#share');
  await page.waitForFunction(() => !document.querySelector('.share-line').hidden, WAIT);
  const shared = await page.$eval('#share-link', (i) => i.value);
  assert.match(shared, /#g=[A-Za-z0-9_-]+&seed=4242$/);
  assert.equal(natterix(['unlink', shared, '-o', 'shared.txt']).status, 0);
  assert.equal(fs.readFileSync(path.join(site.scratch, 'shared.txt'), 'utf8'), OWN);

  await page.click('#studio-open');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'linked.txt', WAIT);
  assert.equal(await editorText(page), OWN);
  assert.match(await page.$eval('#studio-note', (n) => n.textContent), /from a link: your own draft is kept apart/);
  // Typed into, the linked source still leaves the draft as it was.
  await page.click('#studio-editor .cm-content');
  await page.keyboard.type('x');
  await settled(page);
  assert.equal(await page.evaluate(() => localStorage.getItem('velmoran.studio.draft')), draft);
  await page.click('#studio-my-draft');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'mine.txt', WAIT);
  assert.equal(await editorText(page), `${HEADER}\n＠文\n私の下書き\n`);
  await closePage(page);
});

test("the studio's Share makes a link natterix unlink reads back byte for byte, and the page reads natterix's for the same source", async () => {
  const context = await site.browser.createBrowserContext();
  for (const [what, text] of [
    ['the starter', fs.readFileSync(path.join(ROOT, 'data', 'starter.txt'), 'utf8')],
    ['the shipped source', fs.readFileSync(path.join(ROOT, 'data', 'natterix.txt'), 'utf8')],
    ['a small one', OWN],
  ]) {
    const page = await context.newPage();
    await page.goto(`${site.baseUrl}#studio`);
    await studioReady(page);
    await pasteSource(page, text);
    await settled(page);
    await page.click('#studio-share');
    await page.waitForFunction(() => !document.querySelector('.studio-share').hidden, WAIT);
    const link = await page.$eval('#studio-share-link', (i) => i.value);
    console.log(
      `# ${what} (${Buffer.byteLength(text)} bytes): the page's link is ${link.length} characters ` +
        `(${link.length - link.indexOf('#')} from the #)`,
    );
    assert.ok(link.startsWith(`${site.baseUrl}#g=`), link.slice(0, 80));
    const back = natterix(['unlink', link, '-o', 'back.txt']);
    assert.equal(back.status, 0, back.stderr);
    assert.deepEqual(fs.readFileSync(path.join(site.scratch, 'back.txt')), Buffer.from(text, 'utf8'), what);
    if (what === 'the starter') assert.ok(link.length < 2000, `the starter's link is ${link.length} characters`);
    await page.close();
  }
  await context.close();
});

// Links that cannot be read, each refused in one line beside the grammar's
// name while the shipped grammar plays.
function badLinks() {
  const good = nativeLink('own.txt', OWN, 7);
  const g = good.slice(good.indexOf('#g=') + 3, good.indexOf('&'));
  const bomb = zlib.deflateRawSync(Buffer.alloc(180 * 1024 * 1024, 0x41), { level: 9 }).toString('base64url');
  return {
    // Cut at a whole group of base64url, so that what is left decodes.
    cut: {
      hash: `#g=${g.slice(0, Math.floor(g.length / 4) * 4 - 8)}&seed=7`,
      says: /does not inflate: the link is cut or altered/,
    },
    'cut inside a byte': { hash: `#g=${g.slice(0, Math.floor(g.length / 4) * 4 - 3)}&seed=7`, says: /not base64url/ },
    'a character base64url does not have': {
      hash: `#g=${g.slice(0, 10)}*${g.slice(11)}&seed=7`,
      says: /not base64url/,
    },
    'altered into bytes that are no deflate': { hash: `#g=${'A'.repeat(64)}&seed=7`, says: /does not inflate/ },
    'no grammar': { hash: '#g=&seed=7', says: /./ },
    'too large once inflated': { hash: `#g=${bomb}&seed=7`, says: /larger than the 178956970 bytes the page takes/ },
  };
}

test('a link that is cut, altered or too large once inflated is refused in one line, and the shipped grammar plays', async () => {
  for (const [what, { hash, says }] of Object.entries(badLinks())) {
    const page = await openPage(site, { link: hash });
    await waitForPrompt(page);
    const note = await page.$eval('#grammar-note', (n) => n.textContent);
    assert.match(note, /^ \(the link's grammar was refused: .+; the shipped grammar plays\)$/, what);
    assert.match(note, says, what);
    assert.ok(!note.includes('\n'), what);
    assert.equal((await readScreen(page)).grammar, 'the shipped grammar', what);
    await closePage(page);
  }
});

test('what a link carries reaches the page as text only, and its findings show below the screen', async () => {
  const hostile = [
    HEADER,
    '＠文',
    '＝<img src=x onerror="window.hit=1">',
    '＠<b>太字</b>',
    '<script>window.hit=2</script>',
    '',
  ].join('\n');
  const link = nativeLink('hostile.txt', hostile, 9);
  const page = await openPage(site, { link: link.slice(link.indexOf('#')) });
  await page.waitForFunction(() => !document.getElementById('loaded-findings').hidden, WAIT);
  const expected = natterix(['check', 'hostile.txt'])
    .stdout.toString('utf8')
    .trimEnd()
    .replaceAll('hostile.txt', 'linked.txt');
  assert.equal(await page.$eval('#loaded-findings pre', (p) => p.textContent), expected);
  await page.click('#studio-open');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'linked.txt', WAIT);
  await settled(page);
  assert.equal(await page.evaluate(() => window.hit), undefined);
  assert.equal(await page.$$eval('img, b', (n) => n.length), 0);
  await closePage(page);
});

test('a grammar whose link would pass the longest link is told so, with the other ways to send it', async () => {
  const page = await openPage(site, { link: '#studio' });
  await studioReady(page);
  // 60,000 lines that deflate poorly: numbers of no pattern.
  let x = 12345;
  const lines = [HEADER, '＠文'];
  for (let i = 0; i < 6000; i += 1) {
    x = (x * 1103515245 + 12345) % 2147483648;
    lines.push(`語${x.toString(36)}${(x * 7).toString(36)}`);
  }
  await pasteSource(page, lines.join('\n'));
  await settled(page);
  await page.click('#studio-share');
  await page.waitForFunction(() => /no link/.test(document.getElementById('studio-note').textContent), WAIT);
  assert.match(
    await page.$eval('#studio-note', (n) => n.textContent),
    /^ \(no link: the link to this grammar would be \d+ characters, past the 32768 that a link carries well .*Save as a page/,
  );
  assert.equal(await page.$eval('.studio-share', (p) => p.hidden), true);
  await closePage(page);
});
