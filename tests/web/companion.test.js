// The companion beside the picture on a phone: a hole played by taps on its buttons alone gives
// the native run's screens and state; the layout in portrait and landscape; a held pointer key;
// the spoiled stroke's line; the score; the page's buttons in a menu; and the same frames with
// the companion hidden.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const SHOTS = process.env.GLEN_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'glen-companion-'));

// The start-up by taps: no Tandy colours, drive 1, any key, handicap 1, a new game for ROBOT,
// no club review, holes 1 to 1; then the bundled course's first hole (as round.test.js types
// it) in the names of the keys tapped.
const START = 'N1{Space}1{Enter}NROBOT{Enter}N1{Enter}1{Enter}';
const HOLE = START +
  'IP........F.....{Enter}F{snap stroke}C{snap card}{Space}{snap back}' +
  'IP........F......{Enter}FIP.........{Enter}FW1.........F.{Enter}FI7.........F.....{Enter}' +
  'FIS..........{Enter}FIS..........F.....{Enter}FIS,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,F,,,,,,{Enter}' +
  'F{Space}{snap green},,,,,,,,,,,,F,,,{Enter}35.3{Enter}{snap holed}A{snap summary}';

// A key script's events as the names of the companion's buttons.
function tapNames(script) {
  const names = { Enter: 'Enter', ' ': 'Space', Escape: 'Esc', Backspace: 'Backspace' };
  return s.parseKeys(script).map((e) => (e.snap ? e : { name: names[e.key] || e.key }));
}

async function openPhone(url, viewport, options = {}) {
  const opened = await s.openPage(url, {
    ...options,
    beforeLoad: async (page) => {
      await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
      if (options.beforeLoad) await options.beforeLoad(page);
    },
  });
  await opened.page.setViewport(viewport);
  return opened;
}

// Taps the companion's button for the key: an answer key, else a key of the keyboard shown,
// else the keyboard is opened first. Only once the game waits, as a person taps.
async function tap(page, name) {
  await page.evaluate(() => window.glenbrassie.waiting());
  const selector = (box) => `${box} button[data-key="${name.replace(/["\\]/g, "\\$&")}"]`;
  for (const box of ['#companion-keys', '#companion-keyboard']) {
    const found = await page.$(selector(box));
    if (found && await found.isVisible()) {
      await found.tap();
      return;
    }
  }
  const opener = await page.$('#companion-keyboard-button');
  await opener.tap();
  const key = await page.waitForSelector(selector('#companion-keyboard'), { visible: true, timeout: 2000 });
  await key.tap();
  await opener.tap(); // closed again, as it was
}

async function tapScript(page, script) {
  const snaps = {};
  for (const e of tapNames(script)) {
    if (e.snap) snaps[e.snap] = await snapshotAfterKey(page);
    else await tap(page, e.name);
  }
  return snaps;
}

async function snapshotAfterKey(page) {
  const snap = await page.evaluate(() => window.glenbrassie.snapshotAfterKey().then((x) =>
    x && { mode: x.mode, fb: Array.from(x.fb), state: x.state }));
  return { mode: snap.mode, fb: Buffer.from(snap.fb), state: snap.state };
}

// Where the picture and every companion key stand, and whether anything scrolls.
async function layoutOf(page) {
  return page.evaluate(() => {
    const r = (e) => { const b = e.getBoundingClientRect(); return { x: b.left, y: b.top, w: b.width, h: b.height }; };
    return {
      canvas: r(document.getElementById('screen')),
      keys: Array.from(document.querySelectorAll('#companion button, #companion label, #bar button'))
        .filter((b) => b.offsetParent !== null)
        .map((b) => ({ key: b.dataset.key || b.id, ...r(b) })),
      scrolls: document.scrollingElement.scrollHeight > window.innerHeight ||
        document.scrollingElement.scrollWidth > window.innerWidth,
      viewport: { w: window.innerWidth, h: window.innerHeight },
    };
  });
}

function expectPhoneLayout(l, where) {
  assert.equal(l.scrolls, false, where + ': nothing scrolls');
  assert.ok(Math.abs(l.canvas.w / l.canvas.h - 4 / 3) < 0.01, where + ': the picture is 4:3 ' + JSON.stringify(l.canvas));
  for (const k of l.keys) {
    assert.ok(k.x >= 0 && k.y >= 0 && k.x + k.w <= l.viewport.w + 0.5 && k.y + k.h <= l.viewport.h + 0.5,
      where + ': inside the viewport ' + JSON.stringify(k));
    assert.ok(k.w >= 44 && k.h >= 44, where + ': at least 44 px ' + JSON.stringify(k));
  }
}

test('a hole tapped on the phone\'s companion gives the native run\'s screens and state', { timeout: 300000 }, async () => {
  const native = s.nativeRun(HOLE);
  await s.withServer(async (url) => {
    const { browser, page, problems } = await openPhone(url + s.QUERY, PORTRAIT);
    try {
      assert.equal(await page.evaluate(() => window.glenbrassie.companionShown), true);
      assert.equal((await page.evaluate(() => window.glenbrassie.companion)).question, 'palette');
      expectPhoneLayout(await layoutOf(page), 'portrait title');
      await page.screenshot({ path: path.join(SHOTS, 'portrait-title.png') });

      const snaps = await tapScript(page, HOLE.slice(0, HOLE.indexOf('{snap stroke}')));
      expectPhoneLayout(await layoutOf(page), 'portrait club');
      await page.screenshot({ path: path.join(SHOTS, 'portrait-club.png') });
      Object.assign(snaps, await tapScript(page, HOLE.slice(HOLE.indexOf('{snap stroke}'), HOLE.indexOf('{snap green}'))));
      await page.evaluate(() => window.glenbrassie.waiting());
      await page.screenshot({ path: path.join(SHOTS, 'portrait-green.png') });
      Object.assign(snaps, await tapScript(page, HOLE.slice(HOLE.indexOf('{snap green}'))));
      for (const name of ['stroke', 'card', 'back', 'green', 'holed', 'summary'])
        s.expectSameSnapshot(snaps[name], s.nativeSnapshot(native.dump, name), name);

      // The score against par, from the card's strokes and the hole's par.
      const state = snaps.summary.state;
      const strokes = Number(state.cardRows[1][1]), par = Number(state.courseHoles[1][7]);
      const against = strokes === par ? 'level' : (strokes > par ? '+' : '-') + Math.abs(strokes - par);
      const said = await page.evaluate(() => window.glenbrassie.companion);
      assert.equal(said.question, 'summary');
      assert.equal(said.score, `1 hole, ${strokes} strokes: ${against}`);
      assert.equal(await page.$eval('#companion-card', (e) => e.textContent), said.score);
      await page.screenshot({ path: path.join(SHOTS, 'portrait-summary.png') });
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('taps faster than the game takes them are typed once each', { timeout: 120000 }, async () => {
  await s.withServer(async (url) => {
    const { browser, page, problems } = await openPhone(url + s.QUERY, PORTRAIT);
    try {
      await tapScript(page, 'N1{Space}1{Enter}N');
      await page.evaluate(() => window.glenbrassie.waiting());
      // The name's letters, tapped without waiting for the game between them.
      for (const name of 'GLENBRASSIE') {
        const key = await page.$(`#companion-keyboard button[data-key="${name}"]`);
        await key.tap();
      }
      await tap(page, 'Enter');
      await page.evaluate(() => window.glenbrassie.waiting());
      const snap = await s.browserSnapshot(page);
      assert.equal(snap.state.playerName, 'GLENBRASSIE');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('landscape: the picture beside the companion, the start-up and a stroke by taps', { timeout: 180000 }, async () => {
  const script = START + 'IP........F.....{Enter}F{snap stroke}';
  const native = s.nativeRun(script);
  await s.withServer(async (url) => {
    const { browser, page, problems } = await openPhone(url + s.QUERY, LANDSCAPE);
    try {
      const l = await layoutOf(page);
      expectPhoneLayout(l, 'landscape title');
      const companion = await page.$eval('#companion', (e) => e.getBoundingClientRect().left);
      assert.ok(companion >= l.canvas.x + l.canvas.w - 1, 'the companion stands beside the picture');
      const snaps = await tapScript(page, script.slice(0, script.indexOf('IP')));
      await page.evaluate(() => window.glenbrassie.waiting());
      expectPhoneLayout(await layoutOf(page), 'landscape club');
      await page.screenshot({ path: path.join(SHOTS, 'landscape-club.png') });
      Object.assign(snaps, await tapScript(page, script.slice(script.indexOf('IP'))));
      s.expectSameSnapshot(snaps.stroke, s.nativeSnapshot(native.dump, 'stroke'), 'stroke');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a long press turns the pointer by more than one step; a spoiled stroke says why', { timeout: 120000 }, async () => {
  await s.withServer(async (url) => {
    // Second 6 spoils a stroke of handicap 1 (class A): 1.02 of its length, turned -0.2.
    const { browser, page, problems } = await openPhone(url + '?clock=10:00:06&date=06-21-2026', PORTRAIT);
    try {
      await tapScript(page, START + 'IP');
      await page.evaluate(() => window.glenbrassie.waiting());
      const before = (await s.browserSnapshot(page)).state.aimDegrees;
      const key = await page.$('#companion-keys button[data-key="."]');
      const box = await key.boundingBox();
      await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
      await new Promise((r) => setTimeout(r, 1200));
      await page.touchscreen.touchEnd();
      await page.evaluate(() => window.glenbrassie.waiting());
      const after = (await s.browserSnapshot(page)).state.aimDegrees;
      assert.ok(after - before > 8, `held: from ${before} to ${after}`);
      // After the release the pointer stays put and no key is held.
      await new Promise((r) => setTimeout(r, 400));
      assert.equal(await page.$$eval('#companion .held', (e) => e.length), 0);
      assert.equal((await s.browserSnapshot(page)).state.aimDegrees, after);

      await tapScript(page, '{Enter}F');
      await page.evaluate(() => window.glenbrassie.waiting());
      const said = await page.evaluate(() => window.glenbrassie.companion);
      assert.equal(said.spoiled, 'second 6: 102 % of its length, turned 0.2 radian to the left');
      assert.match(await page.$eval('#companion-spoiled', (e) => e.textContent), /second 6: 102 % of its length/);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('the page\'s buttons fold into a menu on a narrow screen', { timeout: 60000 }, async () => {
  await s.withServer(async (url) => {
    const { browser, page, problems } = await openPhone(url + s.QUERY, PORTRAIT);
    try {
      const visible = (sel) => page.$eval(sel, (e) => e.offsetParent !== null);
      assert.equal(await visible('#fullscreen'), false);
      await (await page.$('#menu-button')).tap();
      assert.equal(await visible('#fullscreen'), true);
      expectPhoneLayout(await layoutOf(page), 'menu open');
      await (await page.$('#companion-button')).tap();
      assert.equal(await page.evaluate(() => window.glenbrassie.companionShown), false);
      assert.equal(await visible('#companion'), false);
      assert.equal(await visible('#fullscreen'), false, 'the menu closes after a choice');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('with the companion hidden the frames are the same; the choice is remembered', { timeout: 180000 }, async () => {
  const script = s.NEW_GAME + 'ip........f.....{Enter}f{snap stroke}c{snap card}{Space}{snap back}';
  const native = s.nativeRun(script);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-profile-'));
  await s.withServer(async (url) => {
    let opened = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      assert.equal(await opened.page.evaluate(() => window.glenbrassie.companionShown), true, 'shown for a first game');
      await opened.page.keyboard.press('F2');
      assert.equal(await opened.page.evaluate(() => window.glenbrassie.companionShown), false);
      const snaps = await s.typeKeys(opened.page, script);
      for (const name of ['stroke', 'card', 'back'])
        s.expectSameSnapshot(snaps[name], s.nativeSnapshot(native.dump, name), name);
      assert.deepEqual(opened.problems, []);
    } finally {
      await opened.browser.close();
    }
    opened = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      assert.equal(await opened.page.evaluate(() => window.glenbrassie.companionShown), false, 'remembered');
      assert.equal(await opened.page.$eval('#companion', (e) => e.offsetParent !== null), false);
    } finally {
      await opened.browser.close();
    }
  });
});

// A pad the page polls: its buttons are set from the test (the standard mapping: 0 A, 1 B,
// 12-15 the d-pad up, down, left, right).
async function fakePad(page) {
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { connected: true, buttons, axes: [0, 0, 0, 0], mapping: 'standard' };
    navigator.getGamepads = () => [window.testPad];
  });
}
async function padPress(page, index, ms = 80) {
  await page.evaluate((i) => { window.testPad.buttons[i].pressed = true; }, index);
  await new Promise((r) => setTimeout(r, ms));
  await page.evaluate((i) => { window.testPad.buttons[i].pressed = false; }, index);
  await new Promise((r) => setTimeout(r, 80));
  await page.evaluate(() => window.glenbrassie.waiting());
}
const PAD = { a: 0, b: 1, up: 12, down: 13, left: 14, right: 15 };

test('a pad turns the pointer, hits, and moves a focus over the keys', { timeout: 120000 }, async () => {
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY, { beforeLoad: fakePad });
    try {
      await s.typeKeys(page, s.NEW_GAME + 'ip');
      const degrees = async () => (await s.browserSnapshot(page)).state.aimDegrees;
      assert.equal(await degrees(), 90);
      await padPress(page, PAD.right);
      assert.equal(await degrees(), 98, 'right turns clockwise by a step');
      await padPress(page, PAD.left);
      assert.equal(await degrees(), 90);
      await padPress(page, PAD.right, 1000);
      assert.ok(await degrees() > 106, 'held, it repeats');
      await padPress(page, PAD.a);
      assert.equal((await page.evaluate(() => window.glenbrassie.companion)).question, 'power');
      // At the power: the focus goes to the first key, 1, then right to 2; A presses it.
      await padPress(page, PAD.right);
      await padPress(page, PAD.right);
      assert.equal(await page.$eval('.pad-focus', (e) => e.dataset.key), '2');
      await padPress(page, PAD.a);
      const after = await s.browserSnapshot(page);
      assert.equal(after.state.holeStrokes, 1);
      assert.equal((await page.evaluate(() => window.glenbrassie.companion)).question, 'club');
      // B goes back: Esc at the club is the save-and-quit question.
      await padPress(page, PAD.b);
      assert.equal((await page.evaluate(() => window.glenbrassie.companion)).question, 'save');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

test('a name typed with the phone\'s own keyboard reaches the game once', { timeout: 120000 }, async () => {
  await s.withServer(async (url) => {
    const { browser, page, problems } = await openPhone(url + s.QUERY, PORTRAIT);
    try {
      await tapScript(page, 'N1{Space}1{Enter}N');
      await page.evaluate(() => window.glenbrassie.waiting());
      // The full keyboard and its toggle, and the phone's keyboard as a button, all in sight.
      const layout = await layoutOf(page);
      for (const id of ['companion-keyboard-button', 'companion-phone-button'])
        assert.ok(layout.keys.some((k) => k.key === id), id + ' is shown as a button');
      expectPhoneLayout(layout, 'portrait name');
      await page.screenshot({ path: path.join(SHOTS, 'portrait-name.png') });
      await page.focus('#companion-phone');
      await page.keyboard.type('Ann B');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.glenbrassie.waiting());
      assert.equal((await s.browserSnapshot(page)).state.playerName, 'Ann');
      assert.equal(await page.$eval('#companion-phone', (e) => e.value), '', 'nothing stays in the field');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});
