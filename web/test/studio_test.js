'use strict';
// The grammar studio (#studio) in headless Chromium, used as a person uses
// it, against the native natterix (build/natterix) on the same source:
// findings as typed, the one-click fix, samples and derivations, Play,
// the downloads, the draft across a reload, and the findings of a file
// loaded on the page.
//
//   node --test web/test/studio_test.js      (make web-test)
//
// Settings: CHROMIUM, VELMORAN_SITE (else build-web/), VELMORAN_NATIVE
// (else build/).

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const { ROOT, SITE, NATIVE, WAIT, closePage, pasteSource, settled } = require('./page_support');

const NATTERIX = path.join(NATIVE, 'natterix');

const HEADER = 'Natterix Data Format Version 0';
// A small grammar whose line 3 names 相于 where the rule is 相手.
const MISSPELT = [
  HEADER,
  '＠文',
  '＝あいさつ＋相于',
  '＠あいさつ',
  'こんにちは、',
  'おはよう、',
  '＠相手',
  'ねこさん。',
  'みなさん。',
  '',
].join('\n');

const site = useSite(SITE, 'velmoran-studio-', () => {
  for (const file of ['index.html', 'studio/studio.js', 'studio/natterix.txt', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
  assert.ok(fs.existsSync(NATTERIX), `${NATTERIX} is missing: make`);
});
const scratch = site.scratch;

// natterix run in scratch (so that a file's name is as the page names it);
// its standard output.
function natterix(...args) {
  const run = spawnSync(NATTERIX, args, { cwd: scratch, maxBuffer: 64 * 1024 * 1024 });
  assert.ok(run.status === 0 || run.status === 1, `natterix ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}
function writeScratch(name, text) {
  fs.writeFileSync(path.join(scratch, name), text);
  return name;
}

// A fresh page with storage of its own at #studio, once the studio has
// checked what it opened with.
async function openStudio(context) {
  context = context || (await site.browser.createBrowserContext());
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(site.baseUrl + '#studio');
  await page.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  page.context = context;
  return page;
}

// The editor's text, as its lines show it.
const editorText = (page) =>
  page.$$eval('#studio-editor .cm-line', (lines) => lines.map((l) => l.textContent).join('\n'));

// Replaces the editor's text by typing text, as a person would.
async function typeSource(page, text) {
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

async function findings(page) {
  return page.$$eval('#studio-findings li', (items) =>
    items.map((i) => ({
      kind: i.dataset.kind,
      line: Number(i.dataset.line),
      text: i.querySelector('.finding').textContent,
      fix: i.querySelector('.fix') ? i.querySelector('.fix').textContent : null,
    })),
  );
}

async function phrases(page) {
  return page.$$eval('#studio-phrases .phrase', (items) => items.map((i) => i.textContent));
}

// Types seed into the seed's box, as a person does, once the phrases of
// the rule shown are there; resolves once the phrases of that seed are.
async function chooseSeed(page, seed) {
  await page.$eval(
    '#studio-seed',
    (input, s) => {
      input.value = String(s);
      input.dispatchEvent(new Event('change'));
    },
    seed,
  );
  await page.waitForFunction(
    (s) => (document.getElementById('studio-phrases').dataset.made || '').endsWith(`|${s}`),
    WAIT,
    String(seed),
  );
}

// Opens phrase i (from 0) and resolves to its derivation's lines once shown.
async function openDerivation(page, i) {
  await page.click(`#studio-phrases li:nth-child(${i + 1}) .phrase`);
  await page.waitForFunction(
    (n) => (document.getElementById('studio-derivation').dataset.made || '').endsWith(`|${n}`),
    WAIT,
    i,
  );
  return (await page.$eval('#studio-derivation', (d) => d.textContent)).replace(/\n$/, '').split('\n');
}

// natterix sample --trace's output cut into phrases: each an unindented
// line and its steps (indented) after it.
function traceBlocks(text) {
  const blocks = [];
  for (const line of text.replace(/\n$/, '').split('\n')) {
    if (line.startsWith(' ')) blocks[blocks.length - 1].push(line);
    else blocks.push([line]);
  }
  return blocks;
}

test('a misspelt rule name shows as it is typed, on its line, and its did-you-mean fixes it in one click', async () => {
  const page = await openStudio();
  await typeSource(page, MISSPELT);
  const typed = Date.now();
  await page.waitForFunction(
    () => [...document.querySelectorAll('#studio-findings li')].some((i) => i.dataset.kind === 'undefined'),
    { timeout: 1000, polling: 20 },
  );
  console.log(`# the finding showed ${Date.now() - typed} ms after the last key`);
  assert.equal(await editorText(page), MISSPELT);
  const name = await page.$eval('#studio-name', (n) => n.textContent);
  const expected = natterix('check', writeScratch(name, MISSPELT)).toString('utf8').trimEnd().split('\n');
  const shown = await findings(page);
  assert.deepEqual(
    shown.map((f) => f.text),
    expected,
  );
  const undefinedOne = shown.find((f) => f.kind === 'undefined');
  assert.equal(undefinedOne.line, 3);
  assert.equal(undefinedOne.fix, 'Write 相手');
  // Marked on its line in the editor: the misspelt name is underlined.
  assert.equal(await page.$eval('#studio-editor .cm-lintRange-warning', (r) => r.textContent), '相于');

  // Clicking the finding puts the cursor on its line.
  await page.click('#studio-findings li[data-kind="undefined"] .finding');
  assert.equal(await page.$eval('#studio-editor .cm-activeLine', (l) => l.textContent), '＝あいさつ＋相于');

  await page.click('#studio-findings li[data-kind="undefined"] .fix');
  await page.waitForFunction(
    () => ![...document.querySelectorAll('#studio-findings li')].some((i) => i.dataset.kind === 'undefined'),
    WAIT,
  );
  const fixed = MISSPELT.replace('相于', '相手');
  assert.equal(await editorText(page), fixed);
  assert.equal(natterix('check', writeScratch('fixed.txt', fixed)).length, 0);
  assert.equal(await page.$eval('#studio-summary', (s) => s.textContent), 'natterix check finds nothing.');

  // Undone, the finding is back; on its line, its tooltip fixes it too.
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.querySelector('#studio-editor .cm-lintRange-warning') !== null, WAIT);
  assert.equal(await editorText(page), MISSPELT);
  await page.hover('#studio-editor .cm-lintRange-warning');
  await page.waitForSelector('.cm-tooltip-lint .cm-diagnosticAction', WAIT);
  assert.equal(await page.$eval('.cm-tooltip-lint .cm-diagnosticText', (t) => t.textContent), undefinedOne.text);
  await page.click('.cm-tooltip-lint .cm-diagnosticAction');
  await page.waitForFunction(
    () => ![...document.querySelectorAll('#studio-findings li')].some((i) => i.dataset.kind === 'undefined'),
    WAIT,
  );
  assert.equal(await editorText(page), fixed);
  await closePage(page);
});

// Sources with findings of each kind of trouble, errors and warnings, and
// what the studio shows for them must be natterix check's lines.
const TROUBLED = {
  'a missing header': ['＠文', 'こんにちは', ''],
  'a character with no Shift-JIS form': [HEADER, '＠文', '＝あ', '＠あ', '絵😀文字', ''],
  'no start rule, a rule begun twice': [HEADER, '＠あ', 'x', '＠あ', 'y', ''],
  'a name that differs only in blanks, a rule never used': [
    HEADER,
    '＠文',
    '＝あいさつ＋ あいさつ',
    '＠あいさつ',
    'x',
    '＠空',
    '',
  ],
};

test("every kind of finding shows in natterix check's words, and the list tells errors from warnings", async () => {
  const page = await openStudio();
  for (const [what, lines] of Object.entries(TROUBLED)) {
    const source = lines.join('\n');
    await pasteSource(page, source);
    const name = await page.$eval('#studio-name', (n) => n.textContent);
    const expected = natterix('check', writeScratch(name, source)).toString('utf8').trimEnd().split('\n');
    const shown = () => page.$$eval('#studio-findings li .finding', (items) => items.map((i) => i.textContent));
    try {
      await page.waitForFunction(
        (want) =>
          JSON.stringify([...document.querySelectorAll('#studio-findings li .finding')].map((i) => i.textContent)) ===
          want,
        { timeout: 3000, polling: 50 },
        JSON.stringify(expected),
      );
    } catch (e) {
      assert.deepEqual(await shown(), expected, what);
    }
    const classes = await page.$$eval('#studio-findings li', (items) => items.map((i) => i.className));
    assert.deepEqual(
      classes,
      expected.map((line) => (line.includes(': error: ') ? 'error' : 'warning')),
      what,
    );
    assert.equal(await editorText(page), source, what);
  }
  // The last one's fix drops the blanks, after the join.
  assert.deepEqual(await page.$$eval('#studio-findings .fix', (f) => f.map((x) => x.textContent)), ['Write あいさつ']);
  await page.click('#studio-findings .fix');
  await page.waitForFunction(() => document.querySelectorAll('#studio-findings li').length === 1, WAIT);
  assert.equal((await editorText(page)).split('\n')[2], '＝あいさつ＋あいさつ');
  await page.context.close();
});

test('the starter opens with its markers coloured: header, comments, rule headers, expansions and joins', async () => {
  const page = await openStudio();
  await page.click('#studio-starter');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'starter.txt', WAIT);
  const starter = fs.readFileSync(path.join(ROOT, 'data', 'starter.txt'), 'utf8');
  assert.equal(await editorText(page), starter);
  await page.waitForFunction(
    () => document.getElementById('studio-summary').textContent === 'natterix check finds nothing.',
    WAIT,
  );
  const marked = await page.$$eval('#studio-editor .cm-line', (lines) =>
    lines.map((line) =>
      [...line.querySelectorAll('span[class^="studio-"]')].map((span) => `${span.className}:${span.textContent}`),
    ),
  );
  const lines = starter.split('\n');
  lines.forEach((line, i) => {
    let expected = [];
    if (i === 0) expected = [`studio-header:${line}`];
    else if (line.startsWith('；')) expected = [`studio-comment:${line}`];
    else if (line.startsWith('＠')) expected = ['studio-marker:＠', `studio-rule:${line.slice(1)}`];
    else if (line.startsWith('＝')) {
      expected = ['studio-marker:＝'];
      line
        .slice(1)
        .split('＋')
        .forEach((name, n) => {
          if (n > 0) expected.push('studio-marker:＋');
          expected.push(`studio-piece:${name}`);
        });
    }
    assert.deepEqual(marked[i], expected, `line ${i + 1}: ${line}`);
  });
  assert.ok(
    lines.some((l) => l.startsWith('＝') && l.includes('＋')),
    'the starter has a join',
  );
  await page.context.close();
});

test('the shipped source: checked (time printed), sampled with a fixed seed as natterix sample, and each derivation as --trace', async () => {
  const page = await openStudio();
  await page.click('#studio-shipped');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'natterix.txt', WAIT);
  await page.waitForFunction(() => document.querySelectorAll('#studio-phrases .phrase').length === 10, WAIT);
  const ms = await page.$eval('#studio', (s) => [s.dataset.checkMs, s.dataset.refreshMs]);
  console.log(
    `# the shipped grammar checked in the browser in ${ms[0]} ms (${ms[1]} ms with its rules, phrases and findings drawn)`,
  );
  const shipped = fs.readFileSync(path.join(ROOT, 'data', 'natterix.txt'));
  writeScratch('natterix.txt', shipped);
  assert.deepEqual(
    (await findings(page)).map((f) => f.text),
    natterix('check', 'natterix.txt')
      .toString('utf8')
      .split('\n')
      .filter((l) => l !== ''),
  );

  for (const seed of [0, 7, 2147483647]) {
    await chooseSeed(page, seed);
    const native = natterix('sample', '--seed', String(seed), '-n', '10', '--utf8', 'natterix.txt').toString('utf8');
    assert.deepEqual(await phrases(page), native.replace(/\n$/, '').split('\n'), `seed ${seed}`);
    const traced = traceBlocks(
      natterix('sample', '--seed', String(seed), '-n', '10', '--trace', '--utf8', 'natterix.txt').toString('utf8'),
    );
    for (const i of [0, 4, 9]) {
      assert.deepEqual(await openDerivation(page, i), traced[i].slice(1), `seed ${seed}, phrase ${i + 1}`);
      assert.equal((await phrases(page))[i], traced[i][0]);
    }
  }

  // Reroll: another seed, shown, and its phrases are that seed's.
  await page.click('#studio-reroll');
  const rerolled = await page.$eval('#studio-seed', (s) => s.value);
  await page.waitForFunction(
    (s) => (document.getElementById('studio-phrases').dataset.made || '').endsWith(`|${s}`),
    WAIT,
    rerolled,
  );
  assert.notEqual(rerolled, '2147483647');
  const native = natterix('sample', '--seed', rerolled, '-n', '10', '--utf8', 'natterix.txt').toString('utf8');
  assert.deepEqual(await phrases(page), native.replace(/\n$/, '').split('\n'));

  // A seed natterix would refuse gives no phrases, and says why.
  for (const bad of ['-1', '2147483648', '1.5']) {
    await chooseSeed(page, bad);
    assert.deepEqual(await phrases(page), [], bad);
    assert.equal(
      await page.$eval('#studio-phrases', (l) => l.textContent),
      'No phrases: the seed is a number from 0 to 2147483647.',
    );
  }
  await closePage(page);
});

// Grammars whose derivations grow without bound, in the shapes of
// tests/support/synthetic_grammar: a rule of 127 pieces naming itself (its
// ten derivations once took the module's whole heap), a cycle of two
// rules, a rule doubling itself, 300 doubling levels.
const NAME = (i) => (i === 0 ? '文' : `規則${i}`);
const JOINED = (name, times) => `＝${Array(times).fill(name).join('＋')}`;
const UNBOUNDED = {
  'a rule of 127 pieces naming itself': [`＠文`, JOINED('文', 127)],
  'a cycle of two rules': ['＠文', JOINED(NAME(1), 2), `＠${NAME(1)}`, JOINED('文', 2)],
  'a rule doubling itself': ['＠文', 'ら', JOINED('文', 2), JOINED('文', 2)],
  '300 doubling levels': [
    ...Array.from({ length: 300 }, (_, i) => [`＠${NAME(i)}`, JOINED(NAME(i + 1), 2)]).flat(),
    `＠${NAME(300)}`,
    'ら',
  ],
};

test('grammars whose derivations have no end give their phrases, and each derivation as natterix sample --trace bounds it', async () => {
  const page = await openStudio();
  for (const [what, lines] of Object.entries(UNBOUNDED)) {
    const source = [HEADER, ...lines, ''].join('\n');
    await pasteSource(page, source);
    await settled(page);
    await chooseSeed(page, 3);
    const file = writeScratch('unbounded.txt', source);
    const native = natterix('sample', '--seed', '3', '-n', '10', '--utf8', file).toString('utf8');
    // The studio shows an empty phrase as "(empty)".
    assert.deepEqual(
      await phrases(page),
      native
        .replace(/\n$/, '')
        .split('\n')
        .map((p) => p || '(empty)'),
      what,
    );
    const traced = traceBlocks(
      natterix('sample', '--seed', '3', '-n', '10', '--trace', '--utf8', file).toString('utf8'),
    );
    assert.equal(traced.length, 10, what);
    for (const i of [0, 9])
      assert.deepEqual(await openDerivation(page, i), traced[i].slice(1), `${what}, phrase ${i + 1}`);
    assert.ok(!(await page.$eval('#studio', (s) => s.textContent)).includes('Aborted'), what);
  }
  // The first one's derivations are cut, and say by how much.
  await pasteSource(page, [HEADER, ...UNBOUNDED['a rule of 127 pieces naming itself'], ''].join('\n'));
  await settled(page);
  await chooseSeed(page, 1);
  assert.match((await openDerivation(page, 0)).at(-1), /^ {2}… and [0-9]+ more steps$/);
  await closePage(page);
});

test('a rule chosen from the rule list gives its phrases, and a step of the derivation goes to its line', async () => {
  const page = await openStudio();
  await typeSource(page, MISSPELT.replace('相于', '相手'));
  await page.waitForFunction(() => document.querySelectorAll('#studio-rule option').length === 3, WAIT);
  assert.deepEqual(await page.$$eval('#studio-rule option', (o) => o.map((x) => x.textContent)), [
    '文 (the start)',
    'あいさつ (line 4)',
    '相手 (line 7)',
  ]);
  await page.select('#studio-rule', '相手');
  await page.waitForFunction(
    () => (document.getElementById('studio-phrases').dataset.made || '').startsWith('相手|'),
    WAIT,
  );
  const made = await phrases(page);
  assert.equal(made.length, 10);
  for (const phrase of made) assert.ok(['ねこさん。', 'みなさん。'].includes(phrase), phrase);
  await openDerivation(page, 0);
  await page.click('#studio-derivation .goes');
  assert.match(await page.$eval('#studio-editor .cm-activeLine', (l) => l.textContent), /^(ねこさん。|みなさん。)$/);
  await page.context.close();
});

test("Play restarts the screen with the source as it stands; the downloads are the source and natterix build's bytes", async () => {
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const page = await openStudio(
    await site.browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } }),
  );
  const source = [HEADER, '＠文', '＝いま＋ことば', '＠いま', 'スタジオで', '＠ことば', 'できたての一句。', ''].join(
    '\n',
  );
  await typeSource(page, source);
  await page.waitForFunction(
    () => document.getElementById('studio-summary').textContent === 'natterix check finds nothing.',
    WAIT,
  );
  await page.click('#studio-play');
  await page.waitForFunction(() => !document.body.classList.contains('studio-open'), WAIT);
  await page.waitForFunction(
    () => document.getElementById('text').textContent.includes('スタジオでできたての一句。'),
    WAIT,
  );
  assert.match(await page.$eval('#grammar-name', (n) => n.textContent), /\(UTF-8, converted\)$/);

  // Back to the studio for the downloads.
  await page.click('#studio-open');
  await page.waitForFunction(() => document.body.classList.contains('studio-open'), WAIT);
  const name = await page.$eval('#studio-name', (n) => n.textContent);
  const arrived = async (file) => {
    const at = path.join(downloads, file);
    for (let i = 0; i < 200 && !fs.existsSync(at); i += 1) await new Promise((r) => setTimeout(r, 50));
    return fs.readFileSync(at);
  };
  await page.click('#studio-download-source');
  assert.deepEqual(await arrived(name), Buffer.from(source, 'utf8'));
  await page.click('#studio-download-data');
  writeScratch('played.txt', source);
  natterix('build', 'played.txt', '-o', 'played.dat');
  assert.deepEqual(await arrived('Natterix.dat'), fs.readFileSync(path.join(scratch, 'played.dat')));
  await closePage(page);
});

test('a Shift-JIS data file opens as its source, which builds back into the same file', async () => {
  const page = await openStudio();
  const input = await page.$('#studio-file');
  await input.uploadFile(path.join(NATIVE, 'Natterix.dat'));
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'Natterix.txt', WAIT);
  assert.equal(await page.$eval('#studio-note', (n) => n.textContent), ' (from the Shift-JIS Natterix.dat)');
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('velmoran.studio.draft')).text);
  assert.equal(kept, fs.readFileSync(path.join(ROOT, 'data', 'natterix.txt'), 'utf8'));

  // A byte that is no character: not opened, and said so.
  fs.writeFileSync(
    path.join(scratch, 'broken.dat'),
    Buffer.from([...Buffer.from(`${HEADER}\n`), 0x81, 0x97, 0x95, 0xb6, 0x0a, 0x82, 0xa0, 0x85, 0x40, 0x0a]),
  );
  await input.uploadFile(path.join(scratch, 'broken.dat'));
  await page.waitForFunction(() => document.getElementById('studio-note').textContent.includes('broken.dat'), WAIT);
  assert.match(
    await page.$eval('#studio-note', (n) => n.textContent),
    /not opened: it holds bytes that are no Shift-JIS characters/,
  );
  assert.equal(await page.$eval('#studio-name', (n) => n.textContent), 'Natterix.txt');

  // A UTF-8 source with a stray byte opens, the byte shown as U+FFFD, and
  // says so.
  fs.writeFileSync(
    path.join(scratch, 'stray.txt'),
    Buffer.concat([Buffer.from(`${HEADER}\n＠文\nあ`), Buffer.from([0xff]), Buffer.from('い\n')]),
  );
  await input.uploadFile(path.join(scratch, 'stray.txt'));
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'stray.txt', WAIT);
  assert.equal(
    await page.$eval('#studio-note', (n) => n.textContent),
    ' (bytes of stray.txt that are no UTF-8 show as �)',
  );
  assert.equal(await editorText(page), `${HEADER}\n＠文\nあ\uFFFDい\n`);
  await page.context.close();
});

test('the draft is kept across a reload', async () => {
  const page = await openStudio();
  const draft = MISSPELT.replace('ねこさん。', '下書きのねこさん。');
  await typeSource(page, draft);
  await page.reload();
  await page.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  assert.equal(await editorText(page), draft);
  // And checked again on arrival.
  assert.ok((await findings(page)).some((f) => f.kind === 'undefined' && f.line === 3));
  await page.context.close();
});

test("a grammar file loaded on the page shows all of natterix check's findings", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(site.baseUrl);
  const name = writeScratch('loaded.txt', MISSPELT);
  const expected = natterix('check', name).toString('utf8').trimEnd();
  assert.ok(expected.split('\n').length >= 2);
  const input = await page.$('#grammar-file');
  await input.uploadFile(path.join(scratch, name));
  await page.waitForFunction(() => !document.getElementById('loaded-findings').hidden, WAIT);
  assert.equal(await page.$eval('#loaded-findings pre', (p) => p.textContent), expected);
  // From there into the studio, with the file's text.
  await page.click('#loaded-edit');
  await page.waitForFunction(() => document.body.classList.contains('studio-open'), WAIT);
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'loaded.txt', WAIT);
  assert.equal(await editorText(page), MISSPELT);
  // The screen's own button, from the studio, shows the screen it starts.
  await page.click('#shipped');
  await page.waitForFunction(() => !document.body.classList.contains('studio-open'), WAIT);
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'the shipped grammar', WAIT);
  assert.equal(await page.$eval('#loaded-findings', (b) => b.hidden), true);
  await context.close();
});

test("Play of a source that does not load, and a broken file kept from the last visit, show natterix check's findings below the screen", async () => {
  const broken = [HEADER, '＠文', '＝あ', '＠あ', '絵😀文字', ''].join('\n');
  const page = await openStudio();
  await pasteSource(page, broken);
  await settled(page);
  const name = await page.$eval('#studio-name', (n) => n.textContent);
  const expected = natterix('check', writeScratch(name, broken)).toString('utf8').trimEnd();
  await page.click('#studio-play');
  await page.waitForFunction(() => !document.getElementById('loaded-findings').hidden, WAIT);
  assert.equal(await page.$eval('#loaded-findings pre', (p) => p.textContent), expected);
  // The source is the studio's already: no way there to open it again.
  assert.equal(await page.$('#loaded-edit'), null);

  // Loaded on the page, kept, and found broken again on the next visit.
  await (await page.$('#grammar-file')).uploadFile(path.join(scratch, name));
  await page.waitForFunction((n) => document.getElementById('grammar-name').textContent === n, WAIT, name);
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('loaded-findings').hidden, WAIT);
  assert.equal(await page.$eval('#loaded-findings pre', (p) => p.textContent), expected);
  assert.equal(await page.$eval('#grammar-name', (n) => n.textContent), name);
  await closePage(page);
});

test('a file dropped on the open studio is opened in it, and the screen goes on as it was', async () => {
  const page = await openStudio();
  const before = await page.$eval('#grammar-name', (n) => n.textContent);
  const source = MISSPELT.replace('おはよう、', 'おちてきた、');
  await page.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'dropped.txt'));
    document
      .getElementById('studio-editor')
      .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, source);
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'dropped.txt', WAIT);
  assert.equal(await editorText(page), source);
  assert.ok((await findings(page)).some((f) => f.kind === 'undefined' && f.line === 3));
  assert.equal(await page.$eval('#grammar-name', (n) => n.textContent), before);
  await closePage(page);
});

test('Save as a page downloads the one-file page with the source built in, as make web GRAMMAR=FILE makes it; opened from disk it plays that grammar, its studio checking', async () => {
  const downloads = fs.mkdtempSync(path.join(scratch, 'page-'));
  const context = await site.browser.createBrowserContext({
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
  });
  const page = await openStudio(context);
  const source = [HEADER, '＠文', '＝いま＋ことば', '＠いま', '頁の中で', '＠ことば', '生まれた一句。', ''].join('\n');
  await pasteSource(page, source);
  await settled(page);
  await page.click('#studio-save-page');
  const saved = path.join(downloads, 'velmoran-page.html');
  for (let i = 0; i < 400 && !fs.existsSync(saved); i += 1) await new Promise((r) => setTimeout(r, 50));
  await page.waitForFunction(
    () => /saved as velmoran-page\.html/.test(document.getElementById('studio-note').textContent),
    WAIT,
  );
  const name = await page.$eval('#studio-name', (n) => n.textContent);
  await context.close();

  // The same file as web/single_file.py makes with the grammar (make web GRAMMAR=FILE).
  writeScratch(name, source);
  const made = path.join(scratch, 'made-page.html');
  const python = spawnSync('python3', [
    path.join(ROOT, 'web', 'single_file.py'),
    SITE,
    made,
    '--grammar',
    path.join(scratch, name),
  ]);
  assert.equal(python.status, 0, python.stderr.toString());
  assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(made)), 'Save as a page and single_file.py differ');

  const fromDisk = await site.browser.createBrowserContext();
  const opened = await fromDisk.newPage();
  const fetched = [];
  opened.on('request', (request) => fetched.push(request.url()));
  opened.errors = [];
  opened.on('pageerror', (error) => opened.errors.push(error.message));
  await opened.goto(`file://${saved}`);
  await opened.waitForFunction(
    () => document.getElementById('text').textContent.includes('頁の中で生まれた一句。'),
    WAIT,
  );
  assert.ok((await opened.$eval('#grammar-name', (n) => n.textContent)).startsWith(name));
  // Its studio, whole: the built-in source as its shipped source, checked.
  await opened.click('#studio-open');
  await opened.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  await opened.click('#studio-shipped');
  await opened.waitForFunction((n) => document.getElementById('studio-name').textContent === n, WAIT, name);
  // The source shows once the module has read it from the page.
  await opened
    .waitForFunction(
      (want) => [...document.querySelectorAll('#studio-editor .cm-line')].map((l) => l.textContent).join('\n') === want,
      WAIT,
      source,
    )
    .catch(() => {});
  assert.equal(await editorText(opened), source);
  await opened.click('#studio-editor .cm-content');
  await opened.keyboard.down('Control');
  await opened.keyboard.press('End');
  await opened.keyboard.up('Control');
  await opened.keyboard.type('＝未定義\n');
  await opened.waitForFunction(
    () => [...document.querySelectorAll('#studio-findings li')].some((i) => i.dataset.kind === 'undefined'),
    WAIT,
  );
  console.log(`# the one-file page's studio answered by: ${await opened.$eval('#studio', (s) => s.dataset.worker)}`);
  assert.deepEqual(
    fetched.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:') && url !== `file://${saved}`),
    [],
  );
  assert.deepEqual(opened.errors, []);
  await fromDisk.close();
});

test('rule names: completed after the markers, F12 and Ctrl-click go to the definition, Shift-F12 lists the uses, F2 renames everywhere, Ctrl-F searches and replaces', async () => {
  const page = await openStudio();
  const source = MISSPELT.replace('相于', '相手') + '＠おわり\n＝相手＋あいさつ＋相手\n';
  await pasteSource(page, source);
  await settled(page);
  const activeLine = () => page.$eval('#studio-editor .cm-activeLine', (l) => l.textContent);

  // F12 in a piece of line 3 goes to its rule's header.
  const lines = await page.$$('#studio-editor .cm-line');
  await lines[2].click();
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('F12');
  assert.equal(await activeLine(), '＠相手');
  // Ctrl-click on あいさつ in line 11.
  const box = await (await page.$$('#studio-editor .cm-line'))[10].boundingBox();
  await page.keyboard.down('Control');
  await page.mouse.click(box.x + 90, box.y + box.height / 2);
  await page.keyboard.up('Control');
  assert.equal(await activeLine(), '＠あいさつ');

  // Shift-F12 on the header of 相手: its line and each piece naming it.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await activeLine(), '＠相手');
  await page.keyboard.down('Shift');
  await page.keyboard.press('F12');
  await page.keyboard.up('Shift');
  await page.waitForFunction(() => document.getElementById('studio-uses').dataset.rule === '相手', WAIT);
  assert.deepEqual(await page.$$eval('#studio-uses li', (l) => l.map((x) => x.textContent)), [
    'defined on line 7',
    'line 3',
    'line 11',
    'line 11',
  ]);

  // F2 renames it, header and pieces, in one change; check finds nothing.
  page.once('dialog', (dialog) => dialog.accept('あいて'));
  await page.keyboard.press('F2');
  await page.waitForFunction(() => /renamed/.test(document.getElementById('studio-note').textContent), WAIT);
  const renamed = source.replaceAll('相手', 'あいて');
  assert.equal(await editorText(page), renamed);
  await settled(page);
  // Nothing names a rule that is not there (おわり, which the start never reaches, is told so).
  const studioName = await page.$eval('#studio-name', (n) => n.textContent);
  const checked = natterix('check', writeScratch(studioName, renamed)).toString('utf8');
  assert.doesNotMatch(checked, /\[undefined\]/);
  assert.deepEqual(
    (await findings(page)).map((f) => f.text),
    checked.trimEnd().split('\n'),
  );

  // Completion after a join marker: the rules the check found.
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.type('＝あいさつ＋あ');
  await page.waitForSelector('.cm-tooltip-autocomplete', WAIT);
  const offered = await page.$$eval('.cm-tooltip-autocomplete li', (l) =>
    l.map((x) => x.querySelector('.cm-completionLabel').textContent),
  );
  assert.ok(offered.includes('あいて') && offered.includes('あいさつ'), offered.join(' '));
  assert.ok(!offered.includes('相手'), offered.join(' '));

  // Ctrl-F: CodeMirror's search, and its replace-all.
  await page.keyboard.press('Escape');
  await page.keyboard.down('Control');
  await page.keyboard.press('f');
  await page.keyboard.up('Control');
  await page.waitForSelector('.cm-search input[name="search"]', WAIT);
  await page.type('.cm-search input[name="search"]', 'みなさん');
  await page.type('.cm-search input[name="replace"]', 'ひとびと');
  await page.click('.cm-search button[name="replaceAll"]');
  assert.match(await editorText(page), /ひとびと。/);
  assert.doesNotMatch(await editorText(page), /みなさん/);
  await closePage(page);
});

test('New starts an untitled source, the author names it, and Starter asks before it replaces what was typed', async () => {
  const page = await openStudio();
  await page.click('#studio-new');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'untitled.txt', WAIT);
  assert.equal(await editorText(page), `${HEADER}\n＠文\n`);
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.type('＝相于');
  await settled(page);
  const typed = `${HEADER}\n＠文\n＝相于`;
  // Starter asks; kept, the source stays as typed.
  let asked = '';
  page.once('dialog', (dialog) => {
    asked = dialog.message();
    dialog.dismiss();
  });
  await page.click('#studio-starter');
  assert.match(asked, /^Replace the source you have been writing \(untitled\.txt\) with the starter\?/);
  assert.equal(await editorText(page), typed);
  // Named, the findings say the name.
  page.once('dialog', (dialog) => dialog.accept('わたしの.txt'));
  await page.click('#studio-rename-source');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'わたしの.txt', WAIT);
  await page.click('#studio-editor .cm-content');
  await page.keyboard.type(' ');
  await settled(page);
  assert.ok((await findings(page)).length > 0);
  assert.ok((await findings(page)).every((f) => f.text.startsWith('わたしの.txt:')));
  assert.equal(
    JSON.parse(await page.evaluate(() => localStorage.getItem('velmoran.studio.draft'))).name,
    'わたしの.txt',
  );
  // Accepted, the starter replaces it.
  page.once('dialog', (dialog) => dialog.accept());
  await page.click('#studio-starter');
  await page.waitForFunction(() => document.getElementById('studio-name').textContent === 'starter.txt', WAIT);
  await closePage(page);
});
