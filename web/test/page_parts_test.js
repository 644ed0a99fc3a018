'use strict';
// The page's parts as a visitor meets them: every setting of the page's
// table kept, carried by a link and shown again; the page with the
// browser's storage refused altogether; the screen left as it is by the
// studio's opening and closing, Play starting it once; and the page and
// the studio under the Content-Security-Policy the developer's guide
// gives for hosts, with nothing refused.
//
//   node --test web/test/page_parts_test.js      (make web-test)

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const {
  SITE,
  WAIT,
  guidePolicy,
  openPage: openSitePage,
  readScreen,
  waitForPrompt,
  typeLine,
  closePage,
} = require('./page_support');

// The policy as docs/development.md states it for hosts: its one line
// that begins with the header's name.
const POLICY = guidePolicy();

const site = useSite(
  SITE,
  'velmoran-parts-',
  () => {
    for (const file of ['index.html', 'page.js', 'studio/studio.js', 'velmoran.wasm'])
      assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
  },
  { 'Content-Security-Policy': POLICY },
);
const openPage = (options) => openSitePage(site, options);

// Every violation of the policy the page reports, kept in the page
// (window.violations), each as its directive and what it refused.
function watchPolicy() {
  window.violations = [];
  document.addEventListener('securitypolicyviolation', (e) =>
    window.violations.push(`${e.effectiveDirective}: ${e.blockedURI || 'inline'} ${e.sample}`),
  );
}

// ---- The settings ------------------------------------------------------------

// How each setting of the page's table shows once it applies, by its
// name, for a value: one row here for each row there.
const APPLIED = {
  theme: (value) => document.body.classList.contains(`theme-${value}`),
  baud: (value) => document.getElementById('baud').value === value,
  crt: (value) => document.getElementById('screen').classList.contains('crt') === (value === '1'),
  // The button's lamp lit (its label stays the same either way).
  muted: (value) =>
    (getComputedStyle(document.getElementById('sound'), '::before').backgroundColor !== 'rgba(0, 0, 0, 0)') ===
    (value === '1'),
};

const settingsTable = (page) => page.evaluate(() => window.velmoranPage.settings());

// Chooses value for the row's setting with its control, as a person does.
async function choose(page, row, value) {
  if (row.kind === 'choice') {
    await page.select(`#${row.control}`, value);
    return;
  }
  const pressed = await page.$eval(`#${row.control}`, (n) => n.getAttribute('aria-pressed') === 'true');
  if (pressed !== (value === '1')) await page.click(`#${row.control}`);
}

// Whether each setting shows value on its control and where it applies.
async function shown(page, rows, values) {
  const out = {};
  for (const row of rows) {
    const value = values[row.name];
    const onControl = await page.$eval(
      `#${row.control}`,
      (node, kind, v) =>
        kind === 'choice' ? node.value === v : node.getAttribute('aria-pressed') === String(v === '1'),
      row.kind,
      value,
    );
    out[row.name] = onControl && (await page.evaluate(APPLIED[row.name], value));
  }
  return out;
}

test("every setting of the page's table is kept across a visit, carried by a link when it has a link key, and shown again", async () => {
  const page = await openPage();
  await waitForPrompt(page);
  const rows = await settingsTable(page);
  assert.deepEqual(
    rows.map((r) => r.name).sort(),
    Object.keys(APPLIED).sort(),
    'a setting without a row in APPLIED, or the reverse',
  );
  const defaults = Object.fromEntries(rows.map((r) => [r.name, r.default]));
  // Each setting's last value, which is never its default here.
  const chosen = Object.fromEntries(rows.map((r) => [r.name, r.values[r.values.length - 1]]));
  const everyone = Object.fromEntries(rows.map((r) => [r.name, true]));
  for (const row of rows) {
    assert.ok(row.values.includes(row.default), `${row.name}: its default is none of its values`);
    assert.notEqual(chosen[row.name], row.default, row.name);
  }
  assert.deepEqual(await shown(page, rows, defaults), everyone, 'the defaults');
  for (const row of rows) await choose(page, row, chosen[row.name]);
  assert.deepEqual(await shown(page, rows, chosen), everyone, 'as chosen');

  // Kept: the next visit shows each one as chosen.
  await page.reload();
  await waitForPrompt(page);
  assert.deepEqual(await shown(page, rows, chosen), everyone, 'the next visit');
  for (const row of rows)
    assert.equal(
      await page.evaluate((key) => localStorage.getItem(key), row.storageKey),
      chosen[row.name],
      row.storageKey,
    );
  await closePage(page);

  // Carried: a link names each one that has a link key; a fresh browser
  // shows those as named and the others at their defaults.
  const linked = rows.filter((r) => r.linkKey !== null);
  assert.ok(linked.length > 0);
  const link = '#' + linked.map((r) => `${r.linkKey}=${chosen[r.name]}`).join('&');
  const friend = await openPage({ link });
  await waitForPrompt(friend);
  const expected = Object.fromEntries(rows.map((r) => [r.name, r.linkKey === null ? r.default : chosen[r.name]]));
  assert.deepEqual(await shown(friend, rows, expected), everyone, link);

  // A value a setting does not have, kept or linked, leaves its default.
  await friend.evaluate(
    (keys) => {
      for (const key of keys) localStorage.setItem(key, 'no such value');
    },
    rows.map((r) => r.storageKey),
  );
  await friend.goto('about:blank');
  await friend.goto(site.baseUrl + '#' + linked.map((r) => `${r.linkKey}=nonsense`).join('&'));
  await waitForPrompt(friend);
  assert.deepEqual(await shown(friend, rows, defaults), everyone, 'wrong values');
  await closePage(friend);
});

// ---- No storage at all --------------------------------------------------------

test("with the browser's storage refused altogether, the page plays a batch, keeps a setting for the visit, and the studio opens", async () => {
  const blocked = () => {
    for (const name of ['localStorage', 'sessionStorage', 'indexedDB']) {
      Object.defineProperty(window, name, {
        configurable: true,
        get: () => {
          throw new DOMException(`The test refuses ${name}`, 'SecurityError');
        },
      });
    }
  };
  const page = await openPage({ before: blocked });
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  const screen = await readScreen(page);
  assert.match(screen.text, /\n--> \n-{26}\n/);
  assert.equal(screen.grammar, 'the shipped grammar');
  await page.select('#theme', 'amber');
  assert.ok(await page.evaluate(() => document.body.classList.contains('theme-amber')));
  await page.click('#studio-open');
  await page.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  await page.click('#studio-editor .cm-content');
  await page.keyboard.type('；');
  await page.waitForFunction(() => /draft is not kept/.test(document.getElementById('studio-note').textContent), WAIT);
  await closePage(page);
});

// ---- The studio and the screen -------------------------------------------------

// Counts the program's starts in the page (window.starts): each makes an
// instance of the module, as the studio's one instance does once.
function countStarts() {
  window.starts = 0;
  let factory;
  Object.defineProperty(window, 'createVelmoran', {
    configurable: true,
    get: () => factory,
    set: (made) => {
      factory = Object.assign((options) => {
        if (options.awaitInput) window.starts += 1;
        return made(options);
      }, made);
    },
  });
}

const screenNow = async (page) => ({
  seed: await page.$eval('#seed', (n) => n.textContent),
  text: (await readScreen(page)).text,
  starts: await page.evaluate(() => window.starts),
});

test('opening and closing the studio leaves the screen as it was, its seed and its text; Play starts it once', async () => {
  for (const link of ['', '#seed=7812']) {
    const page = await openPage({ link, before: countStarts });
    await waitForPrompt(page);
    await typeLine(page, '');
    await waitForPrompt(page);
    const before = await screenNow(page);
    assert.equal(before.starts, 1);
    for (let visit = 0; visit < 2; visit += 1) {
      await page.click('#studio-open');
      await page.waitForFunction(
        () =>
          document.getElementById('studio').dataset.ready === 'true' && document.body.classList.contains('studio-open'),
        WAIT,
      );
      // Back by the studio's own way, then by the browser's.
      if (visit === 0) await page.click('#studio-close');
      else await page.goBack();
      await page.waitForFunction(() => !document.body.classList.contains('studio-open'), WAIT);
      assert.deepEqual(await screenNow(page), before, `${link}: visit ${visit}`);
      assert.equal(await page.evaluate(() => location.hash), link);
    }
    // The screen goes on where it was.
    await typeLine(page, 'l');
    await waitForPrompt(page);
    assert.deepEqual((await readScreen(page)).echoes, ['\n', 'l\n']);

    await page.click('#studio-open');
    await page.waitForFunction(() => document.body.classList.contains('studio-open'), WAIT);
    await page.click('#studio-play');
    await page.waitForFunction(() => !document.body.classList.contains('studio-open'), WAIT);
    await waitForPrompt(page);
    assert.equal(await page.evaluate(() => window.starts), 2, `${link}: Play`);
    assert.equal((await readScreen(page)).echoes.length, 0);
    if (link !== '') assert.equal(await page.$eval('#seed', (n) => n.textContent), '7812');
    await closePage(page);
  }
});

// ---- The policy ---------------------------------------------------------------

test("under the guide's Content-Security-Policy the page plays a batch and the studio checks what is typed, nothing refused", async () => {
  assert.ok(POLICY, 'docs/development.md states no Content-Security-Policy line');
  assert.match(POLICY, /script-src 'self' 'wasm-unsafe-eval'(;|$)/);
  const page = await openPage({ before: watchPolicy });
  const header = await page.evaluate(async () => (await fetch(location.href)).headers.get('content-security-policy'));
  assert.equal(header, POLICY);
  await waitForPrompt(page);
  await typeLine(page, '');
  await waitForPrompt(page);
  assert.match((await readScreen(page)).text, /\n--> \n-{26}\n/);
  await page.click('#studio-open');
  await page.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  // The editor laid out by its own styles: its gutter beside its lines.
  const layout = await page.evaluate(() => {
    const gutter = document.querySelector('#studio-editor .cm-gutters').getBoundingClientRect();
    const content = document.querySelector('#studio-editor .cm-content').getBoundingClientRect();
    return {
      beside: gutter.right <= content.left + 1,
      display: getComputedStyle(document.querySelector('.cm-gutters')).display,
    };
  });
  assert.deepEqual(layout, { beside: true, display: 'flex' });
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.type('\n＝未定義の規則\n');
  await page.waitForFunction(
    () => [...document.querySelectorAll('#studio-findings li')].some((i) => i.dataset.kind === 'undefined'),
    WAIT,
  );
  // Checked in the studio's worker, which the policy let the page have.
  assert.equal(await page.$eval('#studio', (s) => s.dataset.worker), 'studio/worker.js');
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  await closePage(page);
});
