'use strict';
// The pictures that keep the kana: for a fixed seed played by itself, the
// page's PNG of the screen matches the page's own screenshot of the same
// moment in the text's area, and the animated GIF of the recording ends
// on that picture.
//
//   node --test web/test/picture_test.js      (make web-test)

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { useSite } = require('./browser');
const { SITE, openPage: openSitePage, closePage, decodeImages } = require('./page_support');

const site = useSite(SITE, 'velmoran-picture-', () => {
  for (const file of ['index.html', 'page.js', 'velmoran.wasm'])
    assert.ok(fs.existsSync(path.join(SITE, file)), `${SITE}/${file} is missing: make web`);
});

// The screen's font at the pictures' size, so that the screenshot and
// the picture are drawn alike: 16 px, DotGothic16's own grid.
const SIZE = 16;

// Once the reader waits at a prompt with more than a screenful shown:
// the screenshot of the screen, the picture, the animation and whether
// the screen stayed the same meanwhile (a step of the reader's between
// them would change it: then once more).
async function capture(page) {
  for (let tries = 0; tries < 10; tries += 1) {
    await page.waitForFunction(
      () => {
        const text = document.getElementById('text').textContent;
        // The cursor's blank last.
        return text.split('\n').length > 30 && /--> $/.test(text.slice(0, -1)) && window.velmoranPage.attracting();
      },
      { timeout: 60000, polling: 100 },
    );
    const before = await page.evaluate(async () => {
      document.getElementById('screen').scrollTop = 1e9;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return window.velmoranPage.recording();
    });
    const screen = await page.$('#screen');
    const box = await screen.boundingBox();
    const shot = await page.screenshot({ encoding: 'base64', clip: box });
    const made = await page.evaluate(async (size) => {
      const canvas = window.velmoranPage.picture(size);
      const gif = window.velmoranPage.animation(size);
      let binary = '';
      for (const byte of gif) binary += String.fromCharCode(byte);
      return { png: canvas.toDataURL('image/png').split(',')[1], gif: btoa(binary) };
    }, SIZE);
    const after = await page.evaluate(() => window.velmoranPage.recording());
    if (before === after) return { shot, ...made, recording: after };
  }
  throw new Error('the screen never stayed still long enough');
}

test("the picture matches the screen's screenshot in the text's area, and the animation ends on it", async () => {
  const page = await openSitePage(site, {
    link: '#seed=4242&attract=1&theme=amber',
    viewport: { width: 1000, height: 1000 },
  });
  // The screen's size held, whatever the window does (a screenshot may
  // resize it, and the page fits the screen to the window again).
  await page.addStyleTag({ content: `#screen { font-size: ${SIZE}px !important; }` });
  const got = await capture(page);
  const [shot, picture, last] = await decodeImages(page, [
    { data: got.shot, type: 'image/png' },
    { data: got.png, type: 'image/png' },
    { data: got.gif, type: 'image/gif', last: true },
  ]);
  // The text's area: 80 columns of 8 px by 25 rows of 20 px, inside the
  // half-em padding (and, in the screenshot, the 2 px border).
  const W = 80 * (SIZE / 2);
  const H = 25 * SIZE * 1.25;
  const pad = SIZE / 2;
  assert.equal(picture.width, W + 2 * pad);
  assert.equal(picture.height, H + 2 * pad);
  const at = (image, x, y, c) => image.data[(y * image.width + x) * 4 + c];
  let differing = 0;
  let textPixels = 0;
  for (let y = 0; y < H; y += 1) {
    for (let x = 0; x < W; x += 1) {
      let most = 0;
      for (let c = 0; c < 3; c += 1)
        most = Math.max(most, Math.abs(at(shot, x + 2 + pad, y + 2 + pad, c) - at(picture, x + pad, y + pad, c)));
      if (most > 64) differing += 1;
      if (at(picture, x + pad, y + pad, 0) > 128) textPixels += 1;
    }
  }
  assert.ok(textPixels > 5000, `the picture holds little text (${textPixels} pixels)`);
  // The page's text and the canvas's are drawn by the same rasteriser from
  // the same font at the same places, and differ in a pixel or two of a
  // glyph's edge at most (2 of 20,041 when this was written); a character
  // a column off, another glyph or a row out of place differs in tens to
  // thousands.
  assert.ok(differing <= 40, `${differing} pixels differ (of ${textPixels} of text)`);

  // The animation's last frame is the picture, in its 16 shades from the
  // background to the text's colour: each channel within half a shade.
  assert.equal(last.width, picture.width);
  assert.equal(last.height, picture.height);
  let worst = 0;
  for (let i = 0; i < picture.data.length; i += 4)
    for (let c = 0; c < 3; c += 1) worst = Math.max(worst, Math.abs(picture.data[i + c] - last.data[i + c]));
  assert.ok(worst <= Math.ceil(255 / 15 / 2) + 1, `the last frame differs from the picture by ${worst}`);
  await closePage(page);
});
