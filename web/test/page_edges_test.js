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
const { spawnSync } = require('node:child_process');
const { useSite } = require('./browser');
const {
  SITE,
  NATIVE,
  CLOCK,
  WAIT,
  openPage: openSitePage,
  readScreen,
  waitForPrompt,
  waitForStatus,
  typeLine,
  closePage,
} = require('./page_support');

const site = useSite(SITE, 'velmoran-edges-', () => {
  for (const file of ['index.html', 'page.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
  assert.ok(fs.existsSync(path.join(NATIVE, 'natterix')), `${NATIVE}/natterix is missing: make`);
});
const openPage = (options) => openSitePage(site, options);

const pressed = (page, id) => page.$eval(`#${id}`, (n) => n.getAttribute('aria-pressed'));

// ---- The focus after a button ------------------------------------------------

test('after a click on CRT look, Mute bell, Share or Shipped grammar, Enter shows a batch and leaves the button as it was', async () => {
  const page = await openPage();
  await page.context.overridePermissions(site.baseUrl.replace(/\/$/, ''), [
    'clipboard-read',
    'clipboard-write',
    'clipboard-sanitized-write',
  ]);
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

test("the bell's button shows its state one way: its label stays, pressed while muted; muted, the bell flashes without a tone", async () => {
  // Counts the tones the page starts.
  const countTones = () => {
    window.tones = 0;
    const made = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function counted() {
      window.tones += 1;
      return made.call(this);
    };
  };
  // The session at which the bell rings (page_support.js's CLOCK).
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
  assert.ok(
    heard.false.tones > 0 && heard.false.flashes > 0,
    `no bell at the chosen second: choose another (${JSON.stringify(heard)})`,
  );
  assert.ok(heard.true.flashes > 0, 'muted, the screen does not flash');
  assert.equal(heard.true.tones, 0, 'muted, the bell still sounds');
});

// ---- What a link or the storage held that the page cannot use ------------------

// The page's line under the screen for a link's values it ignored.
const linkNote = (page) => page.$eval('#link-note', (n) => (n.hidden ? '' : n.textContent));
const settingsShown = (page) =>
  page.evaluate(() => ({
    theme: document.getElementById('theme').value,
    baud: document.getElementById('baud').value,
    seed: document.getElementById('seed').textContent,
  }));

test('a link with values the page cannot use plays, and says in one line what it ignored and what each key takes', async () => {
  const clockSeed = String(CLOCK % 65536);
  const cases = [
    {
      link: '#seed=99999&theme=purple&baud=1000',
      note: /^The link's seed=99999 \(a seed is 0 to 65535, so this screen has the clock's\), theme=purple \(the themes are white, green, amber and light\) and baud=1000 \(the line speeds are 300, 1200, 2400, 9600 and 19200, or 0 for none\) were ignored\.$/,
      shown: { theme: 'white', baud: '0', seed: clockSeed },
    },
    {
      link: '#seed=abc',
      note: /^The link's seed=abc \(a seed is 0 to 65535, .*\) was ignored\.$/,
      shown: { theme: 'white', baud: '0', seed: clockSeed },
    },
    {
      link: '#seed=-5&theme=amber',
      note: /^The link's seed=-5 \(.*\) was ignored\.$/,
      shown: { theme: 'amber', baud: '0', seed: clockSeed },
    },
    // A value past a few words is quoted cut short.
    {
      link: `#theme=${'x'.repeat(200)}`,
      note: /^The link's theme=x{24}… \(the themes are .*\) was ignored\.$/,
      shown: { theme: 'white', baud: '0', seed: clockSeed },
    },
    // What the page can use, it uses and says nothing of; keys it does
    // not know are another part's.
    { link: '#seed=5&theme=amber&baud=300&other=1', note: /^$/, shown: { theme: 'amber', baud: '300', seed: '5' } },
  ];
  for (const { link, note, shown } of cases) {
    const page = await openPage({ link, clock: CLOCK });
    await waitForPrompt(page);
    assert.match(await linkNote(page), note, link);
    assert.deepEqual(await settingsShown(page), shown, link);
    // A link opened on the page already showing is read alike, and a good
    // one clears the line.
    await page.evaluate(() => {
      location.hash = '#seed=7&theme=purple';
    });
    await page.waitForFunction(() => document.getElementById('seed').textContent === '7', WAIT);
    assert.match(await linkNote(page), /^The link's theme=purple \(the themes are .*\) was ignored\.$/, link);
    await page.evaluate(() => {
      location.hash = '#seed=8';
    });
    await page.waitForFunction(() => document.getElementById('seed').textContent === '8', WAIT);
    assert.equal(await linkNote(page), '', link);
    await closePage(page);
  }
});

test('a link and a stored setting take a line speed as velmoran --baud does: one spelling of an offered speed', async () => {
  // [text, the speed it names, or null]
  const SPEEDS = [
    ['300', '300'],
    ['19200', '19200'],
    ['0', '0'],
    ['0x12c', null],
    [' 300', null],
    ['300.0', null],
    ['0300', null],
    ['+300', null],
    ['1000', null],
    ['', null],
  ];
  // The settings are in place once the line speeds the module names are
  // among the options.
  const visit = async (url) => {
    await page.goto('about:blank');
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('baud').options.length > 1, WAIT);
  };
  const page = await openPage();
  for (const [text, speed] of SPEEDS) {
    // Linked: taken, or ignored and said.
    await visit(`${site.baseUrl}#seed=1&baud=${encodeURIComponent(text)}`);
    assert.equal((await settingsShown(page)).baud, speed ?? '0', `linked ${JSON.stringify(text)}`);
    assert.equal(
      (await linkNote(page)) !== '',
      speed === null,
      `linked ${JSON.stringify(text)}: ${await linkNote(page)}`,
    );
    // Kept from a visit: taken, or the default.
    await page.evaluate((value) => localStorage.setItem('velmoran.baud', value), text);
    await visit(site.baseUrl);
    assert.equal((await settingsShown(page)).baud, speed ?? '0', `kept ${JSON.stringify(text)}`);
  }
  await closePage(page);
});

test("a grammar kept in the browser's storage that is damaged is named so and dropped, and the shipped grammar plays", async () => {
  // What the storage may hold under the page's key other than a kept file.
  const DAMAGED = [
    { name: 'a number for the bytes', record: () => ({ name: 'n', bytes: 12345 }) },
    { name: 'text for the bytes', record: () => ({ name: 'x.dat', bytes: 'Natterix' }) },
    { name: 'no name', record: () => ({ bytes: new ArrayBuffer(8) }) },
    { name: 'a string', record: () => 'Natterix.dat' },
    { name: 'null', record: () => null },
  ];
  // Puts value in the page's store, as the page's database holds it.
  const putKept = (source) =>
    new Promise((resolve, reject) => {
      const value = new Function(`return (${source})()`)();
      const open = indexedDB.open('velmoran', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('grammar');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const transaction = open.result.transaction('grammar', 'readwrite');
        transaction.objectStore('grammar').put(value, 'chosen');
        transaction.oncomplete = () => {
          open.result.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
    });
  const keptNow = () =>
    new Promise((resolve) => {
      const open = indexedDB.open('velmoran', 1);
      open.onsuccess = () => {
        const request = open.result.transaction('grammar').objectStore('grammar').getKey('chosen');
        request.onsuccess = () => {
          open.result.close();
          resolve(request.result !== undefined);
        };
      };
    });
  const page = await openPage();
  await waitForPrompt(page);
  for (const { name, record } of DAMAGED) {
    await page.evaluate(putKept, record.toString());
    await page.reload();
    await waitForPrompt(page);
    const screen = await readScreen(page);
    assert.equal(screen.grammar, 'the shipped grammar', name);
    assert.equal(
      await page.$eval('#grammar-note', (n) => n.textContent),
      ' (the grammar kept from your last visit is damaged; playing the shipped one)',
      name,
    );
    assert.match(screen.status, /^Running\./, name);
    assert.ok(screen.output.includes('Velmoran'), name);
    // Dropped from the storage.
    await page.waitForFunction(`(${keptNow.toString()})().then((kept) => !kept)`, WAIT);
    // The next visit has nothing to say of it.
    await page.reload();
    await waitForPrompt(page);
    assert.equal(await page.$eval('#grammar-note', (n) => n.textContent), '', name);
  }
  await closePage(page);
});

// ---- The findings of a loaded file ------------------------------------------------

test('a loaded file with findings counts them on the status line, as natterix check finds them, and the count leads to the list', async () => {
  const HEADER = 'Natterix Data Format Version 0';
  const SOURCES = {
    // A piece that names no rule, and the rule it meant never used.
    'misspelt.txt': [HEADER, '＠文', '＝あいさつ＋相于', '＠あいさつ', 'こんにちは、', '＠相手', 'ねこさん。'],
    // No start symbol: an error.
    'nostart.txt': [HEADER, '＠あいさつ', 'こんにちは、'],
    'clean.txt': [HEADER, '＠文', '＝あいさつ', '＠あいさつ', 'こんにちは、'],
  };
  const page = await openPage({ viewport: { width: 1280, height: 800 } });
  await waitForPrompt(page);
  const countShown = () => page.$eval('#findings-count', (n) => (n.hidden ? '' : n.textContent));
  for (const [name, lines] of Object.entries(SOURCES)) {
    const file = path.join(site.scratch, name);
    fs.writeFileSync(file, lines.join('\n') + '\n');
    const check = spawnSync(path.join(NATIVE, 'natterix'), ['check', file], { encoding: 'utf8' });
    const errors = (check.stdout.match(/: error: /g) || []).length;
    const warnings = (check.stdout.match(/: warning: /g) || []).length;
    const counted = (n, word) => (n === 0 ? [] : [`${n} ${word}${n === 1 ? '' : 's'}`]);
    const expected = [...counted(errors, 'error'), ...counted(warnings, 'warning')].join(' and ');
    await (await page.$('#grammar-file')).uploadFile(file);
    await page.waitForFunction((n) => document.getElementById('grammar-name').textContent.startsWith(n), WAIT, name);
    if (expected === '') {
      await waitForPrompt(page);
      assert.equal(await countShown(), '', name);
      continue;
    }
    await page.waitForFunction(() => !document.getElementById('findings-count').hidden, WAIT);
    assert.equal(await countShown(), `${expected} below`, `${name}: ${check.stdout}`);
    // The list is below the fold of a laptop's window; the count is not,
    // and brings it into view.
    const inView = (selector) =>
      page.$eval(selector, (n) => {
        const box = n.getBoundingClientRect();
        return box.top >= 0 && box.bottom <= innerHeight;
      });
    assert.equal(await inView('#findings-count'), true, name);
    assert.equal(await inView('#loaded-findings'), false, name);
    await page.click('#findings-count');
    await page.waitForFunction(() => {
      const top = document.getElementById('loaded-findings').getBoundingClientRect().top;
      return top >= 0 && top < innerHeight - 40;
    }, WAIT);
    await page.evaluate(() => window.scrollTo(0, 0));
  }
  // The shipped grammar has nothing listed.
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.click('#shipped');
  await page.waitForFunction(() => document.getElementById('grammar-name').textContent === 'the shipped grammar', WAIT);
  assert.equal(await countShown(), '');
  await closePage(page);
});
