'use strict';
// The grammar studio on large sources, in headless Chromium: a source of
// each size opened in the studio, then typed into in bursts, each burst
// after a pause that sets off a check, so that keys fall while the check
// runs. Prints, for each size: the check's own time (in the studio's
// worker), how long after the last key of a burst its findings showed,
// the slowest key (from its keydown to the next frame the page could draw)
// and the longest task of the page's thread while typing.
//
//   make web && NODE_PATH=build-web/cmake/npm-test/node_modules node bench/studio_bench.js [MB...]
//
// (npm-test is there after make web-test.) Settings: CHROMIUM,
// VELMORAN_SITE (else build-web/). A benchmark, not a test: it asserts
// nothing, the figures are a machine's.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve, launch } = require('../web/test/browser');

const ROOT = path.resolve(__dirname, '..');
const SITE = path.resolve(process.env.VELMORAN_SITE || path.join(ROOT, 'build-web'));
const SIZES_MB = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [1.3, 3, 20];
const WAIT = { timeout: 300000, polling: 50 };
const BURSTS = 4;
const KEYS_A_BURST = 12;
const KEY_GAP_MS = 40;
const PAUSE_MS = 420; // past the studio's 300 ms wait

// A grammar source of about megabytes MB: rules of ten alternatives, one
// in four naming the next two rules, so that the check and the phrases
// have work of every kind; the last two names are rules of one line.
function sourceOf(megabytes) {
  const lines = ['Natterix Data Format Version 0', '＠文', '＝規則1＋規則2'];
  let size = 0;
  let rule = 1;
  for (; size < megabytes * 1024 * 1024; rule += 1) {
    lines.push(`＠規則${rule}`);
    for (let alt = 0; alt < 10; alt += 1) {
      const line = alt % 4 === 0 ? `＝規則${rule + 1}＋規則${rule + 2}` : `ことばの${rule}番目、その${alt}。`;
      lines.push(line);
      size += Buffer.byteLength(line) + 1;
    }
  }
  lines.push(`＠規則${rule}`, 'おしまい。', `＠規則${rule + 1}`, 'おしまい。', '');
  return lines.join('\n');
}

async function measure(browser, baseUrl, megabytes, scratch) {
  const text = sourceOf(megabytes);
  const file = path.join(scratch, `big-${megabytes}.txt`);
  fs.writeFileSync(file, text);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(`${baseUrl}#studio`);
  await page.waitForFunction(() => document.getElementById('studio').dataset.ready === 'true', WAIT);
  const opened = Date.now();
  await (await page.$('#studio-file')).uploadFile(file);
  await page.waitForFunction(
    (name) =>
      document.getElementById('studio-name').textContent === name &&
      document.getElementById('studio').dataset.settled === 'true',
    WAIT,
    path.basename(file),
  );
  const openMs = Date.now() - opened;
  const worker = await page.$eval('#studio', (s) => s.dataset.worker);

  // Each key's keydown to the next frame, and the page thread's long tasks.
  await page.evaluate(() => {
    window.keyFrames = [];
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
    document.addEventListener(
      'keydown',
      (event) => {
        const down = event.timeStamp;
        requestAnimationFrame(() => window.keyFrames.push(performance.now() - down));
      },
      true,
    );
  });
  await page.click('#studio-editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('Home');
  await page.keyboard.up('Control');
  for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
  await page.evaluate(() => {
    window.longTasks = [];
    window.keyFrames = [];
  });
  const findingsAfter = [];
  const checkMs = [];
  const drawMs = [];
  for (let burst = 0; burst < BURSTS; burst += 1) {
    for (let k = 0; k < KEYS_A_BURST; k += 1) {
      await page.keyboard.type('x');
      await new Promise((r) => setTimeout(r, KEY_GAP_MS));
    }
    const last = Date.now();
    await page.waitForFunction(() => document.getElementById('studio').dataset.settled === 'true', WAIT);
    findingsAfter.push(Date.now() - last);
    checkMs.push(Number(await page.$eval('#studio', (s) => s.dataset.checkMs)));
    drawMs.push(await page.$eval('#studio', (s) => `${s.dataset.drawMs} ms for ${s.dataset.findings} findings`));
    // The pause sets off a check; the next burst falls on it.
    await new Promise((r) => setTimeout(r, PAUSE_MS - 100));
  }
  const { keyFrames, longTasks } = await page.evaluate(() => ({
    keyFrames: window.keyFrames,
    longTasks: window.longTasks,
  }));
  await context.close();
  return {
    megabytes: (Buffer.byteLength(text) / (1024 * 1024)).toFixed(1),
    worker,
    openMs,
    checkMs: [Math.min(...checkMs), Math.max(...checkMs)].map((x) => x.toFixed(0)),
    findingsAfter: [Math.min(...findingsAfter), Math.max(...findingsAfter)],
    slowestKey: Math.max(...keyFrames).toFixed(1),
    medianKey: keyFrames.sort((a, b) => a - b)[Math.floor(keyFrames.length / 2)].toFixed(1),
    keys: keyFrames.length,
    longestTask: longTasks.length === 0 ? 0 : Math.max(...longTasks).toFixed(0),
    longTasks: longTasks.length,
    drawMs,
  };
}

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velmoran-bench-'));
  const server = await serve(SITE);
  const browser = await launch(path.join(scratch, 'profile'));
  try {
    const baseUrl = `http://127.0.0.1:${server.address().port}/`;
    for (const mb of SIZES_MB) {
      const r = await measure(browser, baseUrl, mb, scratch);
      console.log(
        `${r.megabytes} MB (answered by ${r.worker}): opened and checked in ${r.openMs} ms; ` +
          `the check ${r.checkMs[0]}–${r.checkMs[1]} ms; findings ${r.findingsAfter[0]}–${r.findingsAfter[1]} ms after the last key; ` +
          `${r.keys} keys, the slowest ${r.slowestKey} ms to its frame (median ${r.medianKey}); ` +
          `${r.longTasks} long tasks of the page while typing, the longest ${r.longestTask} ms; ` +
          `drawing the answers: ${r.drawMs.join(', ')}`,
      );
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
