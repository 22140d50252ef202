// The page as an installed app: once loaded it starts and plays with no network; a new release
// is taken whole at the next start; a service worker that cannot install leaves the page
// playing from the network.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require(path.join(require('./support').ROOT, 'web/serve.js'));
const s = require('./support');

const STROKE = s.NEW_GAME + 'ip........f.....{Enter}f{snap stroke}';

// A copy of the built site to serve and change.
function siteCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-site-'));
  fs.cpSync(s.SITE, dir, { recursive: true });
  return dir;
}

async function servedFrom(dir, body) {
  const { server, url } = await serve(dir, 0);
  try {
    return await body(url);
  } finally {
    server.close();
  }
}

// The release's files kept by the worker, and whether the page is in its hands.
async function kept(page) {
  return page.evaluate(async () => {
    await window.glenbrassie.workerReady();
    const names = await caches.keys();
    const mine = await caches.open('glenbrassie-' + window.glenbrassie.release);
    return { names, files: (await mine.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort(),
      controlled: navigator.serviceWorker.controller !== null };
  });
}

// The local scripts the page loaded, each with the release it asked for.
async function loaded(page) {
  return page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name))
    .filter((u) => u.origin === location.origin && /\.(js|wasm)$/.test(u.pathname))
    .map((u) => u.pathname.slice(1) + ' ' + u.searchParams.get('release')));
}

test('once loaded the page plays offline; a new release is taken whole', { timeout: 180000 }, async () => {
  const native = s.nativeRun(STROKE);
  const dir = siteCopy();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-profile-'));
  await servedFrom(dir, async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      const first = await page.evaluate(() => window.glenbrassie.release);
      assert.match(first, /^[0-9a-f]{16}$/);
      const k = await kept(page);
      assert.deepEqual(k.files, ['companion.js', 'drives.js', 'glenbrassie.js', 'glenbrassie.wasm', 'icon-192.png',
        'icon-512.png', 'index.html', 'keys.js', 'manifest.webmanifest', 'page.js', 'player_files.js', 'rounds.js',
        'sound.js', 'tab_lock.js', 'uploads.js', 'zip_reader.js']);

      await page.setOfflineMode(true);
      await page.reload();
      await s.started(page);
      assert.equal((await s.browserSnapshot(page)).mode, 'text');
      const snaps = await s.typeKeys(page, STROKE);
      s.expectSameSnapshot(snaps.stroke, s.nativeSnapshot(native.dump, 'stroke'), 'offline stroke');
      await page.setOfflineMode(false);

      // A changed release on the server: the next start still runs the kept one, whole, while
      // the new one is fetched; the start after that runs the new one, whole.
      fs.appendFileSync(path.join(dir, 'page.js'), '\nwindow.glenChangedRelease = true;\n');
      execFileSync(process.execPath, [path.join(s.ROOT, 'web/release.js'), dir, path.join(s.ROOT, 'web')]);
      const second = fs.readFileSync(path.join(dir, 'index.html'), 'utf8').match(/content="([0-9a-f]+)" name="glen-release"/)[1];
      assert.notEqual(second, first);
      await page.reload();
      await s.started(page);
      assert.equal(await page.evaluate(() => window.glenbrassie.release), first);
      for (const file of await loaded(page)) assert.match(file, new RegExp(' ' + first + '$'));
      assert.equal(await page.evaluate(() => window.glenChangedRelease === true), false);
      await page.waitForFunction((r) => caches.has('glenbrassie-' + r), { timeout: 30000 }, second);
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        if (registration.installing || registration.waiting)
          await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
      });
      await page.reload();
      await s.started(page);
      assert.equal(await page.evaluate(() => window.glenbrassie.release), second);
      for (const file of await loaded(page)) assert.match(file, new RegExp(' ' + second + '$'));
      assert.equal(await page.evaluate(() => window.glenChangedRelease === true), true);
      assert.equal((await kept(page)).files.length, k.files.length);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a service worker that cannot install leaves the page playing from the network', { timeout: 120000 }, async () => {
  const native = s.nativeRun(STROKE);
  const dir = siteCopy();
  fs.rmSync(path.join(dir, 'icon-512.png')); // the install cannot fetch every file
  await servedFrom(dir, async (url) => {
    const { browser, page } = await s.openPage(url + s.QUERY);
    try {
      await page.evaluate(() => window.glenbrassie.workerReady().then(() => null, () => null)).catch(() => null);
      const snaps = await s.typeKeys(page, STROKE);
      s.expectSameSnapshot(snaps.stroke, s.nativeSnapshot(native.dump, 'stroke'), 'stroke');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
      assert.deepEqual(await page.evaluate(() => caches.keys()), []);
    } finally {
      await browser.close();
    }
  });
});
