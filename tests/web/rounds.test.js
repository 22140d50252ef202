// Kept rounds on the page: a round played in the browser is kept among the player's stored
// files and listed as --rounds lists it; its link replays it in another browser to the native
// run's screens without touching that browser's files; broken links and tables say so.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('./support');
const rounds = require(path.join(s.ROOT, 'web/rounds.js'));

const END = '{Esc}y{Enter}';
const ROUND = s.ONE_HOLE + END;

function tempFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), name));
}

// A round kept by the native game: its folder, with rounds.tsv and rounds/round-0001.keys.
function nativeKept(script) {
  return s.nativeRun(script, undefined, ['--keep-rounds']);
}
function nativeLines(folder, ...args) {
  return execFileSync(s.NATIVE, ['--home', folder, ...args], { encoding: 'utf8' });
}

// Every stored file of the page's origin in this browser: {name: bytes as text}.
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('glenbrassie', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('player');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const files = {};
      const transaction = db.transaction('player', 'readonly');
      const cursor = transaction.objectStore('player').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        files[c.key] = Array.from(c.value).join(',');
        c.continue();
      };
      transaction.oncomplete = () => {
        db.close();
        resolve(files);
      };
    };
  }));
}

async function panelRows(page) {
  await page.click('#rounds-button');
  return page.$$eval('#rounds-body tr', (rows) => rows.map((r) =>
    Array.from(r.querySelectorAll('td')).slice(0, 12).map((c) => c.textContent)));
}

// The native listing's round lines as their columns.
function listingRows(listing) {
  return listing.split('\n').filter((l) => /^ *\d+  /.test(l)).map((l) => {
    const mark = l.slice(l.lastIndexOf(' ', l.length - 1)).trim();
    const columns = l.trim().split(/ +/).slice(0, 11);
    return columns.concat([mark === '*' ? '*' : '']);
  });
}

// The recording with other keys, its header's length and checksum (64-bit FNV-1a) made anew.
function withKeys(recording, keys) {
  let hash = 0xcbf29ce484222325n;
  for (const b of Buffer.from(keys, 'latin1')) hash = ((hash ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  const at = recording.indexOf('{# keys ');
  return recording.slice(0, at) + '{# keys ' + keys.length + ' ' + hash.toString(16).padStart(16, '0') + '}\n' + keys;
}

async function uploadFiles(page, files) {
  const folder = tempFolder('glen-upload-');
  const paths = Object.entries(files).map(([name, bytes]) => {
    fs.writeFileSync(path.join(folder, name), bytes);
    return path.join(folder, name);
  });
  await (await page.$('#upload')).uploadFile(...paths);
  await page.waitForFunction(() => /Uploaded/.test(document.getElementById('message').textContent));
  await page.evaluate(() => window.glenbrassie.settled());
}

async function watchedToTheEnd(page) {
  await page.waitForFunction(() => window.glenbrassie.ended !== null, { timeout: 90000 });
  return page.evaluate(() => ({
    heading: document.getElementById('ended-text').textContent,
    detail: document.getElementById('ended-detail').textContent,
    snapshots: window.glenbrassie.watchedSnapshots.map((snap) => ({ mode: snap.mode, fb: Array.from(snap.fb), state: snap.state })),
  }));
}

test('a round kept in the browser is listed as natively, and its link replays it elsewhere to the native summary', { timeout: 300000 }, async () => {
  const native = nativeKept(ROUND);
  const nativeListing = listingRows(nativeLines(native.folder, '--rounds'));
  const summary = s.nativeSnapshot(native.dump, 'summary');
  // The viewer's own files, as the game reads them (it reads every upload before keeping it).
  const viewerGame = fs.readFileSync(path.join(s.nativeRun(s.NEW_GAME + 'qy{Enter}y{Enter}').folder, 'CONTINUE.GME'));
  await s.withServer(async (url) => {
    let link;
    const player = await s.openPage(url + s.QUERY, { userDataDir: tempFolder('glen-profile-') });
    try {
      // Kept at the summary already, before the game ends: a tab closed there loses nothing.
      await s.typeKeys(player.page, s.ONE_HOLE);
      await player.page.evaluate(() => window.glenbrassie.settled());
      const atSummary = (await storedFiles(player.page))['rounds.tsv'] || '';
      assert.match(Buffer.from(atSummary.split(',').map(Number)).toString(), /\tROBOT\tGLENLINK\t.*\tfinished\t/);
      await s.typeKeys(player.page, END);
      await player.page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      await player.page.evaluate(() => window.glenbrassie.settled());
      const stored = await storedFiles(player.page);
      assert.ok(stored['rounds.tsv'] && stored['rounds/round-0001.keys'], Object.keys(stored).join(' '));

      assert.deepEqual(await panelRows(player.page), nativeListing);
      await player.page.click('#rounds-body tr .share');
      await player.page.waitForFunction(() => /link to round 1/.test(document.getElementById('rounds-link-note').textContent));
      link = await player.page.$eval('#rounds-link-text', (e) => e.value);
      assert.ok(link.startsWith(url + '#watch='), link);
      const recording = Buffer.from(stored['rounds/round-0001.keys'].split(',').map(Number));
      assert.ok(zlib.inflateRawSync(Buffer.from(rounds.fromBase64(rounds.linkFragment(new URL(link).hash)))).equals(recording));
      assert.deepEqual(player.problems, []);
    } finally {
      await player.browser.close();
    }

    // Another browser with files of its own: the link plays the round and leaves them as they were.
    const viewer = await s.openPage(url, { userDataDir: tempFolder('glen-viewer-') });
    try {
      await uploadFiles(viewer.page, { 'distance.clb': fs.readFileSync(path.join(s.COURSE, 'distance.clb')),
        'CONTINUE.GME': viewerGame });
      const before = await storedFiles(viewer.page);
      await viewer.page.goto('about:blank');
      await viewer.page.evaluateOnNewDocument(() => {
        document.addEventListener('DOMContentLoaded', () => window.glenbrassie.watchKeys());
      });
      await viewer.page.goto(link);
      const watched = await watchedToTheEnd(viewer.page);
      assert.equal(watched.heading, 'The round has been watched.');
      const seen = watched.snapshots.filter((snap) => snap.mode === summary.mode && Buffer.from(snap.fb).equals(summary.fb));
      assert.ok(seen.length > 0, 'the summary was never on the screen (' + watched.snapshots.length + ' screens: ' + watched.snapshots.map((x) => x.mode + (x.state.phase || '')).join(' ') + ')');
      assert.deepEqual(seen[0].state, summary.state);
      assert.deepEqual(await storedFiles(viewer.page), before);
      assert.deepEqual(viewer.problems, []);
    } finally {
      await viewer.browser.close();
    }
  });
});

test('watching from the panel loses nothing; a damaged line of the table, a broken link and a link for another course are said plainly', { timeout: 240000 }, async () => {
  const native = nativeKept(s.NEW_GAME + 'qy{Enter}y{Enter}');
  const table = fs.readFileSync(path.join(native.folder, 'rounds.tsv'), 'utf8') + 'this line is not a round\n';
  const kept = fs.readFileSync(path.join(native.folder, 'rounds/round-0001.keys'), 'latin1');
  // A pause at the first hole, as a person makes one, for the watcher's Esc.
  const keys = kept.slice(kept.indexOf('}\n', kept.indexOf('{# keys ')) + 2);
  assert.match(keys, /qy\{Enter\}/);
  const recording = Buffer.from(withKeys(kept, keys.replace('qy{Enter}', '{wait 3000}qy{Enter}')), 'latin1');
  const otherCourse = recording.toString('latin1').replace('{# course GLENLINK}', '{# course KILDRUM}')
    .replace(/(\{# file 0 )[0-9a-f]{16}( COURSE\.DAT\})/, '$10123456789abcdef$2');
  const fragment = (text) => rounds.base64url(zlib.deflateRawSync(Buffer.from(text, 'latin1')));
  const good = fragment(recording.toString('latin1'));
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url, { userDataDir: tempFolder('glen-profile-') });
    try {
      await uploadFiles(page, { 'rounds.tsv': table, 'round-0001.keys': recording });
      const before = await storedFiles(page);
      const rows = await panelRows(page);
      assert.equal(rows.length, 1);
      assert.equal(rows[0][0], '1');
      assert.match(await page.$eval('#rounds-notes', (e) => e.textContent), /Line 3 of rounds\.tsv is damaged/);

      // Watched from the panel, then ended with Esc: the player's files stay as they were.
      await page.click('#rounds-body tr .watch');
      await page.waitForFunction(() => window.glenbrassie.watchingRound);
      await page.evaluate(() => window.glenbrassie.waiting());
      await page.keyboard.press('Escape');
      const watched = await watchedToTheEnd(page);
      assert.equal(watched.heading, 'The round has been watched.');
      const last = watched.snapshots[watched.snapshots.length - 1];
      assert.equal(last.mode, 'graphics');
      assert.equal(last.state.answerText, '', 'Esc ends the replay at the hole, before the store question is answered');
      await page.click('#again');
      await s.started(page);
      assert.deepEqual(await storedFiles(page), before);

      // Watched while a game is under way: asked first, the game is stored at its club question
      // and kept, then the replay runs.
      await s.typeKeys(page, s.NEW_GAME);
      await page.click('#rounds-button');
      const asked = new Promise((resolve) => page.once('dialog', (d) => {
        resolve(d.message());
        d.accept();
      }));
      await page.click('#rounds-body tr .watch');
      assert.match(await asked, /ends the game under way/);
      await page.waitForFunction(() => window.glenbrassie.watchingRound);
      await page.evaluate(() => window.glenbrassie.waiting());
      await page.keyboard.press('Escape');
      await watchedToTheEnd(page);
      await page.evaluate(() => window.glenbrassie.settled());
      const afterGame = await storedFiles(page);
      assert.ok(afterGame['drive-a/CONTINUE.GME'], 'the game under way is stored');
      const kept = await panelRows(page);
      assert.deepEqual(kept.map((r) => [r[0], r[11]]), [['2', 'stored, to be continued'], ['1', 'stored, to be continued']]);
      await page.click('#rounds-close');
      await page.click('#again');
      await s.started(page);

      const cases = [
        ['#watch=' + good.slice(0, 40), /cannot be watched/, /link is broken/],
        ['#watch=!!', /cannot be watched/, /link is broken/],
        ['#watch=' + fragment(otherCourse), /cannot be watched here/, /KILDRUM/],
      ];
      for (const [hash, heading, detail] of cases) {
        await page.goto('about:blank');
        await page.goto(url + hash);
        await page.waitForFunction(() => document.getElementById('ended').classList.contains('shown'), { timeout: 20000 });
        assert.match(await page.$eval('#ended-text', (e) => e.textContent), heading, hash);
        assert.match(await page.$eval('#ended-detail', (e) => e.textContent), detail, hash);
        await page.click('#again');
        await s.started(page);
        assert.equal(new URL(page.url()).hash, '', 'the page is the player\'s own again');
        assert.deepEqual(await storedFiles(page), afterGame, hash);
      }
      assert.equal((await panelRows(page)).length, 2, 'the kept rounds are still listed');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a KILDRUM round\'s link plays on drive B\'s course while another tab plays, taking neither its turn nor the storage', { timeout: 240000 }, async () => {
  const kildrum = path.join(s.ROOT, 'build/disk-kildrum');
  const native = s.nativeRun(s.NEW_GAME.replace('n1x1', 'n2x1') + 'qy{Enter}y{Enter}', undefined,
    ['--keep-rounds', '--drive', 'b=' + kildrum]);
  const recording = fs.readFileSync(path.join(native.folder, 'rounds/round-0001.keys'));
  assert.match(recording.toString('latin1'), /\{# course KILDRUM\}/);
  const link = '#watch=' + rounds.base64url(zlib.deflateRawSync(recording));
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url, { userDataDir: tempFolder('glen-profile-') });
    try {
      await page.evaluate(() => window.glenbrassie.settled());
      const before = await storedFiles(page);
      const viewer = await browser.newPage();
      viewer.on('pageerror', (e) => problems.push('viewer: ' + e.message));
      await viewer.evaluateOnNewDocument(() => {
        document.addEventListener('DOMContentLoaded', () => window.glenbrassie.watchKeys());
      });
      await viewer.goto(url + link);
      const watched = await watchedToTheEnd(viewer);
      assert.equal(watched.heading, 'The round has been watched.', watched.detail);
      assert.ok(watched.snapshots.some((snap) => snap.state.courseName === 'KILDRUM'), 'KILDRUM was never on the screen');
      assert.equal(await viewer.$eval('#elsewhere', (e) => e.classList.contains('shown')), false);
      assert.equal(await viewer.evaluate(() => window.glenbrassie.playsHere), false);
      assert.equal(await page.evaluate(() => window.glenbrassie.playsHere), true, 'the playing tab keeps its turn');
      assert.deepEqual(await storedFiles(page), before);

      // Play: only now the viewer asks for the turn, and the other tab has it.
      await viewer.click('#again');
      await viewer.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'));
      assert.match(await viewer.$eval('#elsewhere-text', (e) => e.textContent), /open in another tab/);
      assert.equal(await page.evaluate(() => window.glenbrassie.playsHere), true);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('the links of the page and of --share are the same raw deflate: each reads the other\'s', async () => {
  const native = nativeKept(s.NEW_GAME + 'qy{Enter}y{Enter}');
  const recording = fs.readFileSync(path.join(native.folder, 'rounds/round-0001.keys'));
  const shared = nativeLines(native.folder, '--share', '1', '--page', 'https://example.org/golf/').trim();
  const fragment = rounds.linkFragment(new URL(shared).hash);
  assert.ok(Buffer.from(await rounds.fromFragment(fragment)).equals(recording));
  const made = await rounds.toFragment(new Uint8Array(recording));
  assert.match(made, /^[A-Za-z0-9_-]+$/);
  assert.ok(zlib.inflateRawSync(Buffer.from(rounds.fromBase64(made))).equals(recording));
  assert.equal(rounds.linkFor(new URL('https://example.org/golf/?clock=10:00:00#x'), made),
    'https://example.org/golf/#watch=' + made);

  const broken = [['', 'empty'], ['AAAA', 'not deflate'], [fragment.slice(0, fragment.length >> 1), 'cut short'],
    [fragment + '!', 'not base64url'], [rounds.base64url(zlib.deflateRawSync(Buffer.from('hello'))), 'not a recording']];
  for (const [text, why] of broken) assert.equal(await rounds.fromFragment(text), null, why);
});

test('the rounds\' files are stored, downloaded and uploaded by their own names only', () => {
  const text = (t) => new Uint8Array(Buffer.from(t));
  const cases = [
    ['rounds.tsv', 'rounds.tsv'], ['rounds/round-0001.keys', 'rounds/round-0001.keys'],
    ['rounds/round-12345.keys', 'rounds/round-12345.keys'], ['round-0001.keys', null],
    ['rounds/../hold.dat', null], ['rounds/.round-1.keys.glen-partial-x', null], ['rounds/notes.txt', null],
  ];
  for (const [name, expected] of cases) assert.equal(rounds.storedName(name), expected, name);
  assert.equal(rounds.downloadName('rounds/round-0001.keys'), 'round-0001.keys');

  const recording = text('{# glenbrassie round part}\n{# course GLENLINK}\n');
  const uploads = [
    ['round-0001.keys', recording, 'rounds/round-0001.keys'], ['ROUNDS.TSV', text('round\tdate\n'), 'rounds.tsv'],
    ['round-0001.keys', text('n1x1{Enter}'), null], ['rounds.tsv', new Uint8Array([1, 0, 2]), null],
  ];
  for (const [name, bytes, expected] of uploads) {
    const r = rounds.checkUpload(name, bytes);
    assert.equal(r.name || null, expected, name);
    if (!expected) assert.ok(r.error.length > 0);
  }
  assert.equal(rounds.checkUpload('notes.txt', text('x')), null, 'not one of the rounds\' files');
});
