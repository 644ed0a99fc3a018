'use strict';
// The page on a phone, held either way: every control a finger's size,
// everything on a short window visible or reachable and named, the keys
// using the room of a tall one, and the hint to turn the phone holding to
// what turning it gives.
//
//   node --test web/test/page_phone_test.js      (make web-test)

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const { SITE, PHONE, WAIT, openPage: openSitePage, waitForPrompt, closePage } = require('./page_support');

const site = useSite(SITE, 'velmoran-phone-', () => {
  for (const file of ['index.html', 'page.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
});
const openPage = (options) => openSitePage(site, options);

const PHONES = [
  { name: 'a phone upright', viewport: { width: 390, height: 844, ...PHONE } },
  { name: 'a phone on its side', viewport: { width: 844, height: 390, ...PHONE } },
  { name: 'the smallest phone upright', viewport: { width: 320, height: 568, ...PHONE } },
  { name: 'the smallest phone on its side', viewport: { width: 568, height: 320, ...PHONE } },
];

// Every control a person can reach on the screen's page, as boxes.
const controls = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('header button, header .button, header select, #keybar button, .status button')]
      .filter((n) => !n.hidden && getComputedStyle(n).display !== 'none')
      .map((n) => {
        const box = n.getBoundingClientRect();
        return { name: n.id || n.textContent.trim(), width: box.width, height: box.height };
      }),
  );

test('on a touch screen every control is at least 44 CSS px either way', async () => {
  for (const phone of PHONES) {
    const page = await openPage({ viewport: phone.viewport });
    await waitForPrompt(page);
    const found = await controls(page);
    assert.ok(found.length >= 12, `${phone.name}: ${JSON.stringify(found)}`);
    for (const c of found)
      assert.ok(c.width >= 44 && c.height >= 44, `${phone.name}: ${c.name} is ${c.width}x${c.height} px`);
    await closePage(page);
  }
});

test('on a short window everything is visible or reachable, and named: the grammar and seed in view, each setting with its name', async () => {
  for (const phone of PHONES.filter((p) => p.viewport.height < 700)) {
    const page = await openPage({ viewport: phone.viewport });
    await waitForPrompt(page);
    const facts = await page.evaluate(() => {
      const inView = (n) => {
        const box = n.getBoundingClientRect();
        return box.width > 0 && box.left >= 0 && box.right <= innerWidth && box.top >= 0 && box.bottom <= innerHeight;
      };
      return {
        overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        seed: inView(document.getElementById('seed')),
        grammarLabel: inView(document.querySelector('.grammar')),
        grammar: document.getElementById('grammar-name').getBoundingClientRect().width > 0,
      };
    });
    assert.deepEqual(facts, { overflow: 0, seed: true, grammarLabel: true, grammar: true }, phone.name);
    // Each control, once it has the focus (as Tab gives it), is wholly in
    // the window, and each setting's name is shown beside it.
    const ids = await page.$$eval('header button, header select, header input, header a', (nodes) =>
      nodes.map((n) => n.id),
    );
    for (const id of ids) {
      await page.focus(`#${id}`);
      const placed = await page.$eval(`#${id}`, (n) => {
        const shown = n.id === 'grammar-file' ? n.closest('label') : n;
        // The row scrolls to the focus smoothly or at once.
        return new Promise((resolve) =>
          setTimeout(() => {
            const box = shown.getBoundingClientRect();
            const name = n.closest('.setting')?.querySelector('.setting-name');
            const nameBox = name ? name.getBoundingClientRect() : null;
            resolve({
              inView: box.left >= 0 && box.right <= innerWidth + 0.5,
              named: nameBox === null || (nameBox.width > 10 && nameBox.left >= 0 && nameBox.right <= innerWidth + 0.5),
            });
          }, 300),
        );
      });
      assert.deepEqual(placed, { inView: true, named: true }, `${phone.name}: ${id}`);
    }
    await closePage(page);
  }
});

test('upright, the keys take the room of a tall phone, and the hint to turn it tells, truly, how much larger the text comes', async () => {
  for (const phone of PHONES.filter((p) => p.viewport.height > p.viewport.width)) {
    const page = await openPage({ viewport: phone.viewport });
    await waitForPrompt(page);
    const upright = await page.evaluate(() => ({
      key: document.querySelector('#keybar button').getBoundingClientRect().height,
      below: document.querySelector('.status').getBoundingClientRect().bottom - innerHeight,
      size: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
      hint: document.querySelector('.rotate-hint').textContent,
    }));
    // The room below the status line is the keys' on the tall phone, and
    // the status line does not go below the window for them.
    if (phone.viewport.height > 800) assert.ok(upright.key > 60, `${phone.name}: keys of ${upright.key} px`);
    assert.ok(upright.below <= 0 || upright.key === 44, `${phone.name}: ${JSON.stringify(upright)}`);
    const told = upright.hint.match(/(\d+\.\d) times as large \((\d+) px against (\d+) px\)/);
    assert.ok(told, `${phone.name}: ${upright.hint}`);
    // Turned, the text is as large as the hint said.
    await page.setViewport({ ...phone.viewport, width: phone.viewport.height, height: phone.viewport.width });
    await page.waitForFunction(
      (was) => parseFloat(getComputedStyle(document.getElementById('screen')).fontSize) !== was,
      WAIT,
      upright.size,
    );
    // Past the fit of the frame after.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const sideways = await page.$eval('#screen', (n) => parseFloat(getComputedStyle(n).fontSize));
    const gain = sideways / upright.size;
    assert.ok(Math.abs(gain - Number(told[1])) <= 0.1 * gain, `${phone.name}: told ${told[0]}, turned ${sideways} px`);
    assert.ok(Math.abs(sideways - Number(told[2])) <= 1, `${phone.name}: told ${told[0]}, turned ${sideways} px`);
    await closePage(page);
  }
});
