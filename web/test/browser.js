'use strict';
// The site served from 127.0.0.1 and Debian's Chromium, headless, for the
// page's tests in a real browser.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const test = require('node:test');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves dir on a free port, compressed as a static host compresses (so
// that the transfer the page's budget counts is what a visitor's browser
// receives), with headers (a host's own, such as a Content-Security-Policy)
// on every answer; resolves to the server.
function serve(dir, headers = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(dir + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const sent = { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && path.extname(file) !== '.woff2') {
        sent['Content-Encoding'] = 'gzip';
        data = zlib.gzipSync(data, { level: 9 });
      }
      response.writeHead(200, sent);
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no Chromium found: apt-get install chromium, or set CHROMIUM');
}

// Headless Chromium with its profile in profileDir.
function launch(profileDir) {
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  // Chromium's sandbox does not run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir: profileDir, args });
}

// What a test file needs around its tests: a scratch directory of its own
// (named from prefix), and before its tests (once needed() has checked that
// the build left what they use) the site served and a browser launched,
// both ended and the directory removed after them. The object's browser
// and baseUrl are there once the tests run. headers: as serve takes them.
function useSite(site, prefix, needed, headers = {}) {
  const session = { scratch: fs.mkdtempSync(path.join(os.tmpdir(), prefix)), server: null, browser: null, baseUrl: '' };
  test.before(async () => {
    needed();
    session.server = await serve(site, headers);
    session.baseUrl = `http://127.0.0.1:${session.server.address().port}/`;
    session.browser = await launch(path.join(session.scratch, 'profile'));
  });
  test.after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) session.server.close();
    fs.rmSync(session.scratch, { recursive: true, force: true });
  });
  return session;
}

module.exports = { serve, findChromium, launch, useSite };
