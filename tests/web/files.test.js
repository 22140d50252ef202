// The player's files on the page: every upload read by the game before it is kept, a stored
// file the game cannot read passed over, the way back to the shipped club values, the saved game
// of every drive, a course put on drive C or D, and one tab at a time.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');
const { makeZip } = require('./zip_fixture');

const STORE = s.NEW_GAME + 'ip........f.....{Enter}f{snap stored}qy{Enter}y{Enter}';
const CONTINUE = 'n1x1{Enter}y{snap continued}n{snap hole}';
const MINI = path.join(s.ROOT, 'tests/fixtures/mini');

function scratch(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'glen-' + name + '-'));
}
function writeIn(folder, name, bytes) {
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  return file;
}
async function upload(page, ...files) {
  await (await page.$('#upload')).uploadFile(...files);
}
function miniFiles(except = []) {
  return fs.readdirSync(MINI).filter((n) => n !== 'README.md' && n !== 'distance.clb' && !except.includes(n))
    .map((n) => ({ name: n, bytes: fs.readFileSync(path.join(MINI, n)) }));
}

test('a file the game cannot read is refused, or passed over when stored; the shipped club values come back', { timeout: 180000 }, async () => {
  const native = s.nativeRun(STORE);
  const nativeAgain = s.nativeRun(CONTINUE, native.folder);
  const profile = scratch('profile');
  const files = scratch('files');
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      const shipped = fs.readFileSync(path.join(s.COURSE, 'distance.clb'));
      const refused = [
        [writeIn(files, 'distance.clb', 'hello'), /distance\.clb cannot be read by the game \(error 13.*nothing was changed/],
        [writeIn(files, 'CONTINUE.GME', 'ROBOT\r\n 5 \r\n'), /CONTINUE\.GME cannot be read by the game \(error.*nothing was changed/],
        [writeIn(files, 'hold.dat', Buffer.from([0xfd, 0, 0xb8, 0, 0, 9, 0, 1])), /hold\.dat cannot be read by the game \(error 62/],
      ];
      for (const [file, reason] of refused) {
        await page.evaluate(() => (document.getElementById('message').textContent = ''));
        await upload(page, file);
        await s.messageMatching(page, reason);
      }
      // With a good file beside it, a bad one refuses the whole upload.
      await page.evaluate(() => (document.getElementById('message').textContent = ''));
      await upload(page, writeIn(files, 'CONTINUE-B.GME', ' 0 , 0 ,ANN, 0 \r\n'), refused[0][0]);
      await s.messageMatching(page, /nothing was changed/);
      assert.deepEqual(Object.keys(await s.storedFiles(page)), []);
      assert.deepEqual(Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/player/distance.clb')))), shipped);

      await s.typeKeys(page, STORE);
      await page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      await page.evaluate(() => window.glenbrassie.settled());

      // A club file the game cannot read, stored as an older page took it: every start used to
      // end in error 13. The page passes it over and the round stored continues.
      await s.storeFiles(page, { 'distance.clb': Buffer.from('hello') });
      await page.reload();
      await s.started(page);
      assert.match(await s.messageMatching(page, /club values/), /stored club values \(distance\.clb\) cannot be read \(error 13/);
      const snaps = await s.typeKeys(page, CONTINUE);
      s.expectSameSnapshot(snaps.hole, s.nativeSnapshot(nativeAgain.dump, 'hole'), 'continued hole');

      // Back to the shipped club values: the saved game stays.
      await page.click('#shipped-clubs');
      await s.messageMatching(page, /shipped club values are back/);
      await page.evaluate(() => window.glenbrassie.settled());
      const stored = await s.storedFiles(page);
      assert.equal(stored['distance.clb'], undefined);
      assert.deepEqual(stored['drive-a/CONTINUE.GME'], fs.readFileSync(path.join(native.folder, 'CONTINUE.GME')));
      await page.reload();
      await s.started(page);
      assert.equal(await page.$eval('#message', (e) => e.textContent), '');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('today\'s stored game moves to drive A; every drive keeps its own saved game', { timeout: 180000 }, async () => {
  const native = s.nativeRun(STORE);
  const nativeAgain = s.nativeRun(CONTINUE, native.folder);
  const savedA = fs.readFileSync(path.join(native.folder, 'CONTINUE.GME'));
  const profile = scratch('profile');
  await s.withServer(async (url) => {
    let { browser, page, problems } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      await s.storeFiles(page, { 'CONTINUE.GME': savedA });
      await page.reload();
      await s.started(page);
      assert.equal(await page.$eval('#drives', (e) => e.textContent),
        'Drives: A GLENLINK · B KILDRUM · C GLENLINK · D KILDRUM');
      await page.evaluate(() => window.glenbrassie.settled());
      let stored = await s.storedFiles(page);
      assert.deepEqual(Object.keys(stored), ['drive-a/CONTINUE.GME']);
      assert.deepEqual(stored['drive-a/CONTINUE.GME'], savedA);

      // A round stored on KILDRUM (drive B) leaves GLENLINK's where it is.
      await s.typeKeys(page, STORE.replace('n1x1', 'n2x1'));
      await page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      await page.evaluate(() => window.glenbrassie.settled());
      stored = await s.storedFiles(page);
      // It is kept among the rounds too, as played on KILDRUM.
      assert.deepEqual(Object.keys(stored).sort(), ['drive-a/CONTINUE.GME', 'drive-b/CONTINUE.GME', 'rounds.tsv',
        'rounds/round-0001.keys']);
      assert.match(stored['rounds.tsv'].toString('latin1'), /\tROBOT\tKILDRUM\t/);
      assert.deepEqual(stored['drive-a/CONTINUE.GME'], savedA);
      await page.click('#again');
      await s.started(page);
      const snaps = await s.typeKeys(page, CONTINUE);
      s.expectSameSnapshot(snaps.hole, s.nativeSnapshot(nativeAgain.dump, 'hole'), 'continued on drive A');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a course uploaded goes onto drive C or D once the game reads it; an unsound one is refused whole', { timeout: 240000 }, async () => {
  const keys = 'n3x1{Enter}nROBOT{Enter}n1{Enter}1{Enter}{snap hole}';
  const mini = scratch('mini');
  fs.cpSync(MINI, mini, { recursive: true });
  fs.copyFileSync(path.join(s.COURSE, 'distance.clb'), path.join(mini, 'distance.clb')); // the page's club values
  const native = s.nativeRun(keys, mini);
  const profile = scratch('profile');
  const files = scratch('files');
  const zip = writeIn(files, 'mini.zip', makeZip(miniFiles().map((f) => ({ name: 'mini/' + f.name, bytes: f.bytes }))));
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      const refused = [
        [[writeIn(files, 'holeless.zip', makeZip(miniFiles(['MINI.l2'])))], /holeless\.zip is not a sound course: error 53.*MINI\.l2/i],
        [[writeIn(files, 'sly.zip', makeZip([...miniFiles(), { name: '../../evil', bytes: 'x' }]))], /which no course does/],
        [[writeIn(files, 'bomb.zip', makeZip([{ name: 'COURSE.DAT', bytes: Buffer.alloc(9 << 20) }]))], /too large/],
        [[writeIn(files, 'COURSE.DAT', 'MINI\r\n2\r\n1,400,60,100,260,100,4\r\n')], /not a sound course: error 62/],
        [[zip, writeIn(files, 'distance.clb', ' 250 \r\n')], /a course zip goes up on its own/],
      ];
      for (const [chosen, reason] of refused) {
        await page.evaluate(() => (document.getElementById('message').textContent = ''));
        await upload(page, ...chosen);
        await s.messageMatching(page, reason);
        assert.equal(await page.$eval('#course-choice', (e) => e.hidden), true);
      }

      // A round stored on drive C's GLENLINK is kept aside when MINI comes.
      await s.typeKeys(page, STORE.replace('n1x1', 'n3x1'));
      await page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      await upload(page, zip);
      await page.waitForFunction(() => !document.getElementById('course-choice').hidden, { timeout: 20000 });
      assert.equal(await page.$eval('#course-name', (e) => e.textContent), 'MINI');
      await page.click('#put-c');
      assert.match(await s.messageMatching(page, /Put MINI/), /Put MINI on drive C: the round stored for GLENLINK is kept aside\./);
      await page.evaluate(() => window.glenbrassie.settled());
      const stored = await s.storedFiles(page);
      assert.deepEqual(Object.keys(stored).filter((k) => k.startsWith('drive-c/')).sort(),
        ['drive-c/COURSE.DAT', 'drive-c/GLENLINK.GME', 'drive-c/MINI.l1', 'drive-c/MINI.l2', 'drive-c/MINI.u1', 'drive-c/MINI.u2']);

      await page.reload();
      await s.started(page);
      assert.match(await page.$eval('#drives', (e) => e.textContent), /C MINI \(yours\) · D KILDRUM/);
      const snaps = await s.typeKeys(page, keys);
      s.expectSameSnapshot(snaps.hole, s.nativeSnapshot(native.dump, 'hole'), 'MINI on drive C');

      // While a round plays on drive C, a course for C waits for the game's end.
      await page.evaluate(() => (document.getElementById('message').textContent = ''));
      await upload(page, ...miniFiles().map((f) => writeIn(files, f.name, f.bytes)));
      await page.waitForFunction(() => !document.getElementById('course-choice').hidden, { timeout: 20000 });
      await page.click('#put-c');
      await s.messageMatching(page, /MINI goes onto drive C when this game ends/);
      await s.typeKeys(page, 'qy{Enter}y{Enter}');
      await page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      await page.click('#again');
      await s.started(page);
      await s.messageMatching(page, /Put MINI on drive C\./);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('an upload of gigabytes is refused by its size and the game plays on', { timeout: 60000 }, async () => {
  const huge = path.join(scratch('huge'), 'CONTINUE.GME');
  fs.closeSync(fs.openSync(huge, 'w'));
  fs.truncateSync(huge, 3 * 1024 ** 3); // sparse: no disk is used
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY);
    try {
      await upload(page, huge);
      await s.messageMatching(page, /CONTINUE\.GME is too large \(3072 MB\).*nothing was changed/);
      const snaps = await s.typeKeys(page, s.NEW_GAME + '{snap hole}');
      assert.equal(snaps.hole.state.currentHole, 1);
      assert.equal(await page.$eval('#ended', (e) => e.classList.contains('shown')), false);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
      fs.rmSync(huge);
    }
  });
});

test('one tab plays at a time; another says so and may take the game over', { timeout: 90000 }, async () => {
  const profile = scratch('profile');
  await s.withServer(async (url) => {
    const { browser, page } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      await s.typeKeys(page, s.NEW_GAME);
      const second = await browser.newPage();
      await second.goto(url + s.QUERY);
      await second.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'));
      assert.match(await second.$eval('#elsewhere', (e) => e.textContent), /open in another tab.*Play here instead/);
      assert.equal(await second.evaluate(() => window.glenbrassie.firstFrameAt), null, 'the second tab does not start the game');

      await second.click('#take-over');
      await s.started(second);
      assert.equal(await second.$eval('#elsewhere', (e) => e.classList.contains('shown')), false);
      await page.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'));
      assert.match(await page.$eval('#elsewhere-text', (e) => e.textContent), /taken over by another tab/);
      // The first tab stores nothing more: Q and Y there are not the game's any more.
      await page.bringToFront();
      const before = await s.browserSnapshot(page);
      for (const key of ['q', 'y', 'Enter']) await page.keyboard.press(key);
      assert.deepEqual((await s.browserSnapshot(page)).state, before.state);
      assert.deepEqual(Object.keys(await s.storedFiles(second)), []);
      assert.equal(await page.evaluate(() => window.glenbrassie.stored), false);
    } finally {
      await browser.close();
    }
  });
});
