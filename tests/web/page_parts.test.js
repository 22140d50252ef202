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

test('the local server refuses odd addresses and goes on serving', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const http = require('node:http');
  const { serve } = require(path.join(web, 'serve.js'));
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-serve-'));
  fs.writeFileSync(path.join(folder, 'index.html'), 'page');
  const { server, url } = await serve(folder, 0);
  const get = (address) => new Promise((resolve, reject) => {
    // A raw request line, as a hostile page could send it: no normalising by the client.
    const { port } = new URL(url);
    const request = http.request({ host: '127.0.0.1', port, path: address }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('error', reject);
    request.end();
  });
  try {
    const cases = [['/%00', 400], ['/a%00b', 400], ['/%E0%A4%A', 400], ['/../../etc/passwd', 404],
      ['/%2e%2e/%2e%2e/etc/passwd', 404], ['/missing.js', 404], ['/', 200]];
    for (const [address, status] of cases) assert.equal(await get(address), status, address);
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true });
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
