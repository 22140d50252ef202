// Helpers of the browser tests: the built site served on 127.0.0.1, Debian's Chromium driven
// by puppeteer-core, the native headless run to compare with, and keys typed one by one as a
// person types them.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = process.env.GLEN_ROOT || path.resolve(__dirname, '../..');
const puppeteer = require(path.join(ROOT, 'web/node_modules/puppeteer-core'));
const { serve } = require(path.join(ROOT, 'web/serve.js'));

const SITE = path.join(ROOT, 'build-web/site');
const SINGLE_PAGE = path.join(ROOT, 'build-web/glenbrassie.html');
const NATIVE = path.join(ROOT, 'build/glenbrassie');
const COURSE = path.join(ROOT, 'build/disk');
const CLOCK = '10:00:00';
const DATE = '06-21-2026';
const QUERY = '?clock=' + CLOCK + '&date=' + DATE;

// The start of a new game on the bundled course: no Tandy colours, drive 1, handicap 1, no
// saved game, the name, no club review, holes 1 to 1.
const NEW_GAME = 'n1x1{Enter}nROBOT{Enter}n1{Enter}1{Enter}';

// The bundled course's first hole at 10:00:00: eight strokes, the green close-up and a putt,
// with the score card on the way; then the summary and the farewell.
const ONE_HOLE = NEW_GAME +
  'ip........f.....{Enter}f{snap stroke}c{snap card}{Space}{snap back}' +
  'ip........f......{Enter}fip.........{Enter}fw1.........f.{Enter}fi7.........f.....{Enter}' +
  'fis..........{Enter}fis..........f.....{Enter}fis,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,f,,,,,,{Enter}' +
  'f{Space}{snap green},,,,,,,,,,,,f,,,{Enter}35.3{Enter}{snap holed}a{snap summary}';

// A key script's keys and snapshots: [{key}|{snap}] for the names the tests use.
const NAMED = { Enter: 'Enter', Space: ' ', Esc: 'Escape', Backspace: 'Backspace' };
function parseKeys(script) {
  const events = [];
  for (let i = 0; i < script.length; i++) {
    const c = script[i];
    if (c === '\n') continue;
    if (c !== '{') {
      events.push({ key: c });
      continue;
    }
    const end = script.indexOf('}', i);
    const name = script.slice(i + 1, end);
    i = end;
    if (name.startsWith('snap ')) events.push({ snap: name.slice(5) });
    else if (NAMED[name]) events.push({ key: NAMED[name] });
    else throw new Error('no key for {' + name + '}');
  }
  return events;
}

// Runs the native game headless on a fresh copy of the course (or on `folder`), with more of
// its options in `args`; returns
// {folder, dump} with the snapshots in dump.
function nativeRun(script, folder, args = []) {
  const disk = folder || fs.mkdtempSync(path.join(os.tmpdir(), 'glen-native-'));
  if (!folder) fs.cpSync(COURSE, disk, { recursive: true });
  const dump = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-dump-'));
  const keys = path.join(dump, 'run.keys');
  fs.writeFileSync(keys, script);
  try {
    execFileSync(NATIVE, ['--headless', '--disk', disk, '--home', disk, '--clock', CLOCK, '--date', DATE,
      '--keys', keys, '--dump', dump, ...args], { stdio: 'pipe' });
  } catch (e) {
    if (e.status !== 3) throw e; // 3: the script ended while the game waited for a key
  }
  return { folder: disk, dump };
}

function nativeSnapshot(dump, name) {
  const json = JSON.parse(fs.readFileSync(path.join(dump, name + '.json'), 'utf8'));
  return { mode: json.mode, fb: fs.readFileSync(path.join(dump, name + '.fb')), state: json.state };
}

// Debian's Chromium, headless. As root (CI) it runs only without its sandbox; a container's
// small /dev/shm is avoided.
function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage'],
    userDataDir,
  });
}

// A browser on a page of the site; every console error and page error is collected.
async function openPage(url, options = {}) {
  const browser = await launch(options.userDataDir);
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 640 });
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') problems.push(m.type() + ': ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  if (options.beforeLoad) await options.beforeLoad(page);
  await page.goto(url);
  await started(page);
  return { browser, page, problems };
}

async function started(page) {
  await page.waitForFunction(() => window.glenbrassie && window.glenbrassie.firstFrameAt !== null, { timeout: 20000 });
  await page.evaluate(() => window.glenbrassie.watchKeys());
  await page.evaluate(() => window.glenbrassie.waiting());
}

async function browserSnapshot(page) {
  const s = await page.evaluate(() => {
    const snap = window.glenbrassie.snapshot();
    return snap && { mode: snap.mode, fb: Array.from(snap.fb), state: snap.state };
  });
  assert.ok(s, 'no run on the page');
  return { mode: s.mode, fb: Buffer.from(s.fb), state: s.state };
}

// The snapshot at the game's first wait for a key after the last key typed.
async function snapshotAfterKey(page) {
  const snap = await page.evaluate(() => window.glenbrassie.snapshotAfterKey().then((s) =>
    s && { mode: s.mode, fb: Array.from(s.fb), state: s.state }));
  assert.ok(snap, 'no run on the page');
  return { mode: snap.mode, fb: Buffer.from(snap.fb), state: snap.state };
}

// Types the script's keys with real key events, each once the game waits for a key (so that a
// cleared keyboard drops none), and takes the snapshots where the script names them.
async function typeKeys(page, script) {
  const snaps = {};
  for (const e of parseKeys(script)) {
    if (e.snap) {
      snaps[e.snap] = await snapshotAfterKey(page);
    } else {
      await page.evaluate(() => window.glenbrassie.waiting());
      await page.keyboard.press(e.key);
    }
  }
  return snaps;
}

function expectSameSnapshot(actual, expected, name) {
  assert.equal(actual.mode, expected.mode, name + ': mode');
  assert.ok(actual.fb.equals(expected.fb), name + ': the frame buffer differs from the native run\'s');
  assert.deepEqual(actual.state, expected.state, name + ': state');
}

// The files the page keeps in the browser's storage: {key: Buffer}.
async function storedFiles(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('glenbrassie', 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const all = {};
      const transaction = request.result.transaction('player', 'readonly');
      const cursor = transaction.objectStore('player').openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return;
        all[cursor.result.key] = Array.from(cursor.result.value);
        cursor.result.continue();
      };
      transaction.oncomplete = () => {
        request.result.close();
        resolve(all);
      };
    };
  }));
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v)]));
}

// Puts files ({key: bytes}) into the page's storage as an older page (or a damaged disk) left
// them; the page reads them at its next load.
async function storeFiles(page, files) {
  const entries = Object.entries(files).map(([k, v]) => [k, Array.from(v)]);
  await page.evaluate((list) => new Promise((resolve, reject) => {
    const request = indexedDB.open('glenbrassie', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('player');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction('player', 'readwrite');
      for (const [key, bytes] of list) transaction.objectStore('player').put(new Uint8Array(bytes), key);
      transaction.oncomplete = () => {
        request.result.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), entries);
}

// The page's message once it matches `pattern`.
async function messageMatching(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('message').textContent),
    { timeout: 20000 }, pattern.source);
  return page.$eval('#message', (e) => e.textContent);
}

async function withServer(body) {
  const { server, url } = await serve(SITE, 0);
  try {
    return await body(url);
  } finally {
    server.close();
  }
}

module.exports = {
  launch, ROOT, SITE, SINGLE_PAGE, NATIVE, COURSE, CLOCK, DATE, QUERY, NEW_GAME, ONE_HOLE, parseKeys, nativeRun,
  nativeSnapshot, openPage, started, browserSnapshot, typeKeys, expectSameSnapshot, withServer, storedFiles, storeFiles,
  messageMatching,
};
