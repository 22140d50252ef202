// The player's folder kept by the browser: a game stored with Q continues after a reload, an
// upload that is not a player's file changes nothing, and a browser that refuses storage still
// plays.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const STORE = s.NEW_GAME + 'ip........f.....{Enter}f{snap stored}qy{Enter}y{Enter}';
const CONTINUE = 'n1x1{Enter}y{snap continued}n{snap hole}';

test('a game stored with Q continues after a reload at the same hole and strokes', { timeout: 120000 }, async () => {
  const native = s.nativeRun(STORE);
  const nativeAgain = s.nativeRun(CONTINUE, native.folder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-profile-'));
  await s.withServer(async (url) => {
    let { browser, page, problems } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      await s.typeKeys(page, STORE);
      await page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      await page.evaluate(() => window.glenbrassie.settled());
      await page.reload();
      await s.started(page);
      const snaps = await s.typeKeys(page, CONTINUE);
      s.expectSameSnapshot(snaps.hole, s.nativeSnapshot(nativeAgain.dump, 'hole'), 'continued hole');
      assert.equal(snaps.hole.state.currentHole, 1);
      assert.equal(snaps.hole.state.playerName, 'ROBOT');

      // An upload that is not one of the player's files is refused, and the stored game stays.
      const bad = path.join(profile, 'notes.txt');
      fs.writeFileSync(bad, 'hello');
      const good = path.join(profile, 'distance.clb');
      fs.writeFileSync(good, '100\r\n');
      const input = await page.$('#upload');
      await input.uploadFile(good, bad);
      await page.waitForFunction(() => /nothing was changed/.test(document.getElementById('message').textContent));
      const clubs = await page.evaluate(() => Array.from(Module.FS.readFile('/player/distance.clb')).length);
      assert.notEqual(clubs, 5, 'the good file of a refused upload was not taken either');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a browser that refuses storage says so and the game still plays', { timeout: 60000 }, async () => {
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY, {
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } });
      }),
    });
    try {
      assert.match(await page.$eval('#message', (e) => e.textContent), /does not keep/);
      const snaps = await s.typeKeys(page, s.NEW_GAME + '{snap hole}');
      assert.equal(snaps.hole.mode, 'graphics');
      assert.equal(snaps.hole.state.currentHole, 1);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a missing saved game goes to the error routine as on disk, and E ends the run on the page', { timeout: 60000 }, async () => {
  const keys = 'n1x1{Enter}y{snap missing}';
  const native = s.nativeRun(keys);
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY);
    try {
      const snaps = await s.typeKeys(page, keys);
      s.expectSameSnapshot(snaps.missing, s.nativeSnapshot(native.dump, 'missing'), 'missing');
      await s.typeKeys(page, 'e');
      await page.waitForFunction(() => window.glenbrassie.ended !== null, { timeout: 10000 });
      assert.match(await page.$eval('#ended', (e) => e.textContent), /ended|stopped/);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a clock in the address that is not a time is refused on the page', { timeout: 30000 }, async () => {
  await s.withServer(async (url) => {
    const browser = await s.launch();
    try {
      const page = await browser.newPage();
      await page.goto(url + '?clock=25:99');
      await page.waitForFunction(() => window.glenbrassie && window.glenbrassie.ended === 2, { timeout: 10000 });
      assert.match(await page.$eval('#ended-detail', (e) => e.textContent), /--clock must be HH:MM:SS/);
    } finally {
      await browser.close();
    }
  });
});
