// The page's own parts without a browser: key events to the console's key texts, the beeper's
// queue, and which uploads can be the player's files.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const web = path.resolve(__dirname, '../../web');
const { keyText, pageAction, KeyBuffer } = require(path.join(web, 'keys.js'));
const { NoteQueue, Beeper } = require(path.join(web, 'sound.js'));
const { checkUpload, checkUploads } = require(path.join(web, 'player_files.js'));

function key(k, code, mods = {}) {
  return { key: k, code, ctrlKey: !!mods.ctrl, altKey: !!mods.alt, metaKey: !!mods.meta, isComposing: false,
    getModifierState: (m) => m === 'AltGraph' && !!mods.altGraph };
}

test('key events become the window\'s key texts; shortcuts stay the browser\'s', () => {
  const cases = [
    [key('a', 'KeyA'), 'a'], [key('A', 'KeyA'), 'A'], [key('.', 'Period'), '.'], [key(' ', 'Space'), ' '],
    [key('Enter', 'Enter'), '\r'], [key('Enter', 'NumpadEnter'), '\r'], [key('Escape', 'Escape'), '\x1b'],
    [key('Backspace', 'Backspace'), '\b'], [key('Tab', 'Tab'), '\t'],
    [key('ArrowUp', 'ArrowUp'), '\0\x48'], [key('ArrowDown', 'ArrowDown'), '\0\x50'],
    [key('ArrowLeft', 'ArrowLeft'), '\0\x4b'], [key('ArrowRight', 'ArrowRight'), '\0\x4d'],
    [key('Home', 'Home'), '\0\x47'], [key('PageDown', 'PageDown'), '\0\x51'], [key('Delete', 'Delete'), '\0\x53'],
    [key('F1', 'F1'), '\0\x3b'], [key('F10', 'F10'), '\0\x44'],
    // The keypad types digits whatever Num Lock says.
    [key('7', 'Numpad7'), '7'], [key('Home', 'Numpad7'), '7'], [key('Delete', 'NumpadDecimal'), '.'],
    // AltGr characters are typed text; Ctrl, Alt and the system key stay the browser's.
    [key('@', 'KeyQ', { ctrl: true, alt: true, altGraph: true }), '@'],
    [key('r', 'KeyR', { ctrl: true }), null], [key('t', 'KeyT', { meta: true }), null],
    [key('ArrowLeft', 'ArrowLeft', { alt: true }), null],
    [key('F11', 'F11'), null], [key('F12', 'F12'), null], [key('Shift', 'ShiftLeft'), null],
    [key('Dead', 'BracketLeft'), null], [key('é', 'Quote'), null],
  ];
  for (const [event, expected] of cases) assert.equal(keyText(event), expected, event.key + ' ' + event.code);
  assert.equal(keyText({ ...key('a', 'KeyA'), isComposing: true }), null);
});

test('Alt+Enter and Alt+P are the page\'s own keys', () => {
  assert.equal(pageAction(key('Enter', 'Enter', { alt: true })), 'fullscreen');
  assert.equal(pageAction(key('p', 'KeyP', { alt: true })), 'screenshot');
  assert.equal(pageAction(key('Enter', 'Enter')), null);
  assert.equal(pageAction(key('p', 'KeyP', { alt: true, ctrl: true })), null);
});

test('the key buffer keeps the oldest fifteen keys', () => {
  const b = new KeyBuffer(15);
  for (let i = 0; i < 20; i++) b.push(String.fromCharCode(97 + i));
  const taken = [];
  for (let k = b.take(); k; k = b.take()) taken.push(k);
  assert.equal(taken.join(''), 'abcdefghijklmno');
  b.push('x');
  b.clear();
  assert.equal(b.take(), '');
});

test('a note starts when the notes before it have played; waiting counts those not started', () => {
  const q = new NoteQueue();
  assert.deepEqual(q.queue(10, 0.5), { start: 10, end: 10.5 });
  assert.deepEqual(q.queue(10, 0.25), { start: 10.5, end: 10.75 });
  q.queue(10, 0.25);
  assert.equal(q.waiting(10), 2); // the first plays, two wait: the console's next tone waits
  assert.equal(q.waiting(10.6), 1);
  assert.equal(q.waiting(11), 0);
  assert.deepEqual(q.queue(12, 1), { start: 12, end: 13 }, 'after a silence a note starts at once');
  assert.deepEqual(q.queue(12, -1), { start: 13, end: 13 }, 'a negative length is no time');
});

test('only the player\'s files can be uploaded, all or none', () => {
  const text = (t) => new Uint8Array(Buffer.from(t));
  const image = new Uint8Array([0xfd, 0, 0xb8, 0, 0, 4, 0, 1, 2, 3, 4]);
  const cases = [
    ['CONTINUE.GME', text('ROBOT\r\n 1 \r\n'), 'CONTINUE.GME'],
    ['continue.gme', text('x\r\n'), 'CONTINUE.GME'],
    ['DISTANCE.CLB', text(' 240 \r\n'), 'distance.clb'],
    ['hold.dat', image, 'hold.dat'],
    ['COURSE.DAT', text('x'), null],
    ['../hold.dat', image, null],
    ['notes.txt', text('hello'), null],
    ['hold.dat', text('hello'), null],
    ['distance.clb', new Uint8Array([0, 1, 2]), null],
    ['distance.clb', new Uint8Array(0), null],
    ['CONTINUE.GME', new Uint8Array(70000).fill(65), null],
  ];
  for (const [name, bytes, expected] of cases) {
    const r = checkUpload(name, bytes);
    assert.equal(r.name || null, expected, name);
    if (!expected) assert.ok(r.error.length > 0);
  }
  const mixed = checkUploads([{ name: 'distance.clb', bytes: text('1\r\n') }, { name: 'x.png', bytes: text('x') }]);
  assert.match(mixed.error, /nothing was changed/);
  assert.equal(mixed.files, undefined);
  assert.equal(checkUploads([{ name: 'hold.dat', bytes: image }]).files[0].name, 'hold.dat');
});

test('the local server serves only the site\'s regular files, to GET and HEAD, and goes on serving', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const http = require('node:http');
  const { execFileSync } = require('node:child_process');
  const { serve } = require(path.join(web, 'serve.js'));
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-outside-'));
  fs.writeFileSync(path.join(outside, 'secret'), 'secret');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-serve-'));
  fs.writeFileSync(path.join(folder, 'index.html'), 'page');
  fs.mkdirSync(path.join(folder, 'sub'));
  fs.symlinkSync(path.join(outside, 'secret'), path.join(folder, 'planted'));
  fs.symlinkSync(outside, path.join(folder, 'away'));
  fs.symlinkSync(path.join(folder, 'index.html'), path.join(folder, 'same.html'));
  execFileSync('mkfifo', [path.join(folder, 'fifo')]);
  const { server, url } = await serve(folder, 0);
  const ask = (address, method = 'GET') => new Promise((resolve, reject) => {
    // A raw request line, as a hostile page could send it: no normalising by the client.
    const { port } = new URL(url);
    const request = http.request({ host: '127.0.0.1', port, path: address, method }, (response) => {
      let body = '';
      response.on('data', (d) => (body += d));
      response.on('end', () => resolve({ status: response.statusCode, body }));
    });
    request.on('error', reject);
    request.end();
  });
  try {
    const cases = [['/%00', 400], ['/a%00b', 400], ['/%E0%A4%A', 400], ['/../../etc/passwd', 404],
      ['/%2e%2e/%2e%2e/etc/passwd', 404], ['/missing.js', 404], ['/', 200, 'page'],
      ['/planted', 404], ['/away/secret', 404], ['/same.html', 200, 'page'], ['/sub', 404], ['/sub/', 404],
      ['/fifo', 404], ['/', 200, 'page', 'HEAD', ''], ['/', 405, '', 'POST'], ['/', 405, '', 'PUT'],
      ['/index.html', 405, '', 'DELETE'], ['/', 405, '', 'OPTIONS']];
    for (const [address, status, body, method = 'GET', expectedBody = body] of cases) {
      const answer = await ask(address, method);
      assert.equal(answer.status, status, method + ' ' + address);
      if (expectedBody !== undefined) assert.equal(answer.body, expectedBody, method + ' ' + address);
    }
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true });
    fs.rmSync(outside, { recursive: true });
  }
});

test('a zip gives its files, and a hostile or damaged one is refused with the reason', async () => {
  const { readZip } = require(path.join(web, 'zip_reader.js'));
  const { makeZip } = require('./zip_fixture');
  const text = (t) => Buffer.from(t);
  const small = { entries: 4, entryBytes: 1000, totalBytes: 1500 };
  const sound = await readZip(makeZip([{ name: 'COURSE.DAT', bytes: text('MINI\r\n') },
    { name: 'holes/', bytes: text(''), method: 0 }, { name: 'holes/01.hole', bytes: text('par 4\n'), method: 0 }]));
  assert.deepEqual(sound.map((f) => [f.name, Buffer.from(f.bytes).toString()]),
    [['COURSE.DAT', 'MINI\r\n'], ['holes/01.hole', 'par 4\n']]);
  const inFolder = await readZip(makeZip([{ name: 'pond/COURSE.DAT', bytes: text('x') }, { name: 'pond/POND.u1', bytes: text('y') }]));
  assert.deepEqual(inFolder.map((f) => f.name), ['COURSE.DAT', 'POND.u1'], 'one folder round it all is no part of the names');

  const refused = [
    ['not a zip', text('hello, this is no zip at all'), /no zip directory/],
    ['too many files', makeZip([1, 2, 3, 4, 5].map((n) => ({ name: 'F' + n, bytes: text('x') }))), /more than 4 files/],
    ['a file too large', makeZip([{ name: 'BIG', bytes: Buffer.alloc(1001) }]), /too large/],
    ['too large together', makeZip([{ name: 'A', bytes: Buffer.alloc(800) }, { name: 'B', bytes: Buffer.alloc(800) }]), /too large/],
    ['a bomb that says it is small', makeZip([{ name: 'BOMB', bytes: Buffer.alloc(900), size: 10 }]), /larger than it says/],
    ['a wrong check sum', makeZip([{ name: 'A', bytes: text('abc'), crc: 1 }]), /A is damaged/],
    ['a stored entry of the wrong size', makeZip([{ name: 'A', bytes: text('abc'), method: 0, size: 2 }]), /damaged/],
    ['an encrypted entry', makeZip([{ name: 'A', bytes: text('abc'), flags: 1 }]), /encrypted/],
    ['another packing', makeZip([{ name: 'A', bytes: text('abc'), method: 12 }]), /does not read/],
    ['a path out of the folder', makeZip([{ name: '../../etc/x', bytes: text('x') }]), /which no course does/],
    ['an absolute path', makeZip([{ name: '/etc/x', bytes: text('x') }]), /which no course does/],
    ['a hidden name', makeZip([{ name: '.profile', bytes: text('x') }]), /which no course does/],
    ['a back slash', makeZip([{ name: 'a\\b', bytes: text('x') }]), /which no course does/],
    ['a name beyond ASCII', makeZip([{ name: 'caf\xe9', bytes: text('x') }]), /which no course does/],
    ['a name twice', makeZip([{ name: 'A', bytes: text('x') }, { name: 'a', bytes: text('y') }]), /twice/],
    ['cut short', makeZip([{ name: 'A', bytes: text('abcdef') }]).slice(0, 40), /no zip directory/],
  ];
  for (const [what, bytes, reason] of refused) {
    await assert.rejects(readZip(bytes, small), (e) => {
      assert.match(e.message, reason, what);
      return true;
    }, what);
  }
});

test('the stored keys name the player\'s files in their places and nothing else', () => {
  const { parseKey, keyOfPath, courseFiles } = require(path.join(web, 'drives.js'));
  const keys = [
    ['distance.clb', { letter: null, name: 'distance.clb' }], ['hold.dat', { letter: null, name: 'hold.dat' }],
    ['CONTINUE.GME', { letter: null, name: 'CONTINUE.GME' }],
    ['drive-a/CONTINUE.GME', { letter: 'a', name: 'CONTINUE.GME' }],
    ['drive-c/COURSE.DAT', { letter: 'c', name: 'COURSE.DAT' }], ['drive-d/POND.u1', { letter: 'd', name: 'POND.u1' }],
    ['drive-c/GLENLINK.GME', { letter: 'c', name: 'GLENLINK.GME' }],
    ['drive-a/COURSE.DAT', null], ['drive-e/CONTINUE.GME', null], ['drive-c/../hold.dat', null],
    ['drive-c/.hidden', null], ['drive-c/', null], ['notes.txt', null], [7, null],
    ['rounds.tsv', { letter: null, name: 'rounds.tsv' }],
    ['rounds/round-0001.keys', { letter: null, name: 'rounds/round-0001.keys' }],
    ['rounds/notes.txt', null], ['drive-a/rounds.tsv', null], ['drive-c/rounds/round-1.keys', null],
  ];
  for (const [key, expected] of keys) assert.deepEqual(parseKey(key), expected, String(key));
  const paths = [['/player/distance.clb', 'distance.clb'], ['/player/drive-b/CONTINUE.GME', 'drive-b/CONTINUE.GME'],
    ['/player/CONTINUE.GME', null], ['/player/drive-c/COURSE.DAT', null], ['/player/drive-a/.CONTINUE.GME.glen-partial-x', null],
    ['/course/distance.clb', null], ['/player/rounds.tsv', 'rounds.tsv'],
    ['/player/rounds/round-0002.keys', 'rounds/round-0002.keys'], ['/watch/home/rounds.tsv', null]];
  for (const [p, expected] of paths) assert.equal(keyOfPath(p), expected, p);

  const b = (t) => new Uint8Array(Buffer.from(t));
  const picked = courseFiles([{ name: 'course.dat', bytes: b('"POND" ,x\r\n2\r\n') }, { name: 'POND.u1', bytes: b('') },
    { name: 'pond.L2', bytes: b('') }, { name: 'OTHER.u1', bytes: b('') }, { name: 'holes/01.png', bytes: b('') }]);
  assert.equal(picked.name, 'POND');
  assert.deepEqual(picked.files.map((f) => f.name), ['COURSE.DAT', 'POND.u1', 'pond.L2']);
  assert.match(courseFiles([{ name: 'POND.u1', bytes: b('') }]).error, /no COURSE.DAT/);
  assert.match(courseFiles([{ name: 'COURSE.DAT', bytes: b('../../x\r\n') }]).error, /not 1-8 letters/);
});

test('kept rounds go up with the player\'s files, all or none, each into the game\'s own folder', async () => {
  const { examine } = require(path.join(web, 'uploads.js'));
  const b = (t) => new Uint8Array(Buffer.from(t));
  const recording = b('{# glenbrassie round part}\n{# course GLENLINK}\n');
  const checked = [];
  const game = (bad) => ({
    check: (kind, files) => {
      checked.push(files.map((f) => f.name).join(' '));
      return files.some((f) => f.name === bad) ? 'error 13: type mismatch' : '';
    },
    courseOn: () => null,
  });
  const good = await examine([{ name: 'rounds.tsv', bytes: b('1\t2026\n') }, { name: 'ROUND-0001.KEYS', bytes: recording },
    { name: 'distance.clb', bytes: b(' 240 \r\n') }], game(null));
  assert.deepEqual(good.player.map((f) => [f.name, f.letter]),
    [['rounds.tsv', null], ['rounds/round-0001.keys', null], ['distance.clb', null]]);
  assert.deepEqual(checked, ['distance.clb'], 'the game reads the club values; a round\'s files by their shape');
  const cases = [
    [[{ name: 'round-0001.keys', bytes: recording }, { name: 'distance.clb', bytes: b('x\r\n') }], 'distance.clb',
      /distance\.clb cannot be read by the game/],
    [[{ name: 'round-0001.keys', bytes: b('hello') }, { name: 'distance.clb', bytes: b(' 240 \r\n') }], null,
      /not the recording of a kept round/],
    [[{ name: 'round-1.keys', bytes: recording }, { name: 'ROUND-1.keys', bytes: recording }], null, /chosen twice/],
  ];
  for (const [uploads, bad, expected] of cases) {
    const r = await examine(uploads, game(bad));
    assert.match(r.error, expected);
    assert.match(r.error, /nothing was changed/);
    assert.equal(r.player, undefined);
  }
});

test('an upload too large is refused by its size before it is read', () => {
  const { refuseBySize } = require(path.join(web, 'uploads.js'));
  const cases = [
    [[{ name: 'distance.clb', size: 200 }], null],
    [[{ name: 'pond.zip', size: 5 << 20 }], null],
    [[{ name: 'CONTINUE.GME', size: 3 * 1024 ** 3 }], /too large \(3072 MB\)/],
    [[{ name: 'pond.zip', size: 100 << 20 }], /too large/],
    [[{ name: 'hold.dat', size: 2 << 20 }], /too large/],
    [Array.from({ length: 70 }, (_, i) => ({ name: 'POND.u' + i, size: 1 << 20 })), /too large together/],
    [[], /no file chosen/],
    [[{ name: 'x', size: NaN }], /too large/],
  ];
  for (const [chosen, expected] of cases) {
    const r = refuseBySize(chosen);
    if (expected) assert.match(r, expected, JSON.stringify(chosen.slice(0, 1)));
    else assert.equal(r, null);
  }
});

// A context and timers of the test's own: the clock moves only when the test moves it.
function fakeAudio() {
  const world = { now: 0, timers: [], played: [], log: [] };
  world.context = {
    state: 'running', currentTime: 100, resolveResume: null,
    suspend() { world.log.push('suspend'); this.state = 'suspended'; return Promise.resolve(); },
    resume() {
      world.log.push('resume');
      return new Promise((resolve) => { this.resolveResume = () => { this.state = 'running'; resolve(); }; });
    },
  };
  world.timersApi = {
    set: (f, ms) => { world.timers.push({ f, at: world.now + ms / 1000 }); return world.timers.length - 1; },
    clear: (id) => { world.timers[id] = null; },
  };
  // Moves the clock (the context's with it while it runs) and fires the timers due.
  world.pass = (seconds) => {
    world.now += seconds;
    if (world.context.state === 'running') world.context.currentTime += seconds;
    for (let i = 0; i < world.timers.length; i++) {
      const t = world.timers[i];
      if (t && t.at <= world.now + 1e-9) { world.timers[i] = null; t.f(); }
    }
  };
  world.beeper = new Beeper(() => world.context, () => world.now, world.timersApi,
    (context, frequency, start, end) => world.played.push([frequency, start, end, context.currentTime]));
  return world;
}

test('the audio is suspended after a second of silence and resumed for the next note, which plays whole', async () => {
  const w = fakeAudio();
  w.beeper.start(); // the first key: nothing plays
  w.pass(0.5);
  assert.equal(w.context.state, 'running');
  w.pass(0.6);
  assert.deepEqual(w.log, ['suspend'], 'a second after the first key without a note');
  w.beeper.start(); // a key is no note: the context stays suspended
  assert.deepEqual(w.log, ['suspend']);

  // A note while suspended waits for the resume; the resume takes 30 ms.
  w.beeper.note(440, w.now, w.now + 0.2);
  w.beeper.note(880, w.now + 0.2, w.now + 0.3);
  assert.deepEqual(w.log, ['suspend', 'resume']);
  assert.equal(w.played.length, 0);
  w.pass(0.03);
  w.context.resolveResume();
  await Promise.resolve();
  await Promise.resolve();
  assert.equal(w.played.length, 2);
  const [first, second] = w.played;
  assert.ok(first[1] >= first[3] - 1e-9, 'the first note starts no earlier than the context\'s now');
  assert.ok(Math.abs(first[2] - first[1] - 0.2) < 1e-9, 'and lasts its whole length');
  assert.ok(Math.abs(second[1] - first[2]) < 1e-9, 'the next follows it at once, not over it');

  // While notes come the context runs; a second after the last has sounded it is suspended.
  w.pass(0.3);
  w.beeper.note(220, w.now, w.now + 0.5);
  w.pass(1.2);
  assert.equal(w.context.state, 'running', 'within a second of the note\'s end');
  w.pass(0.4);
  assert.equal(w.context.state, 'suspended');
  assert.deepEqual(w.log, ['suspend', 'resume', 'suspend']);
});

test('a context the browser holds back is resumed at a key; without one nothing plays', () => {
  const w = fakeAudio();
  w.context.state = 'suspended';
  w.beeper.note(440, 0, 1); // before the first key: no context yet
  w.beeper.start();
  assert.deepEqual(w.log, ['resume']);
  w.beeper.note(440, 0, 1); // still held back: unheard, and the game's time goes on
  assert.equal(w.played.length, 0);

  const none = new Beeper(() => { throw new Error('no audio'); }, () => 0, w.timersApi, () => assert.fail('played'));
  none.start();
  none.note(440, 0, 1);
  assert.equal(none.context, false);
});
