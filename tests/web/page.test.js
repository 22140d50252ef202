// The page around the game: the picture keeps 4:3 at the largest size the page allows and
// follows resizes; the screenshot is the screen pixel for pixel; the mute button is remembered.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

async function canvasBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return { w: c.width, h: c.height, left: c.left - stage.left, top: c.top - stage.top, sw: stage.width, sh: stage.height,
      scroll: document.scrollingElement.scrollHeight > window.innerHeight };
  });
}

test('the picture is 4:3, as large as the page allows, and follows resizes', { timeout: 60000 }, async () => {
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY);
    try {
      for (const [width, height] of [[800, 640], [1200, 500], [500, 900]]) {
        await page.setViewport({ width, height });
        // The stage is the page's width less the companion's beside it, when that is shown.
        await page.waitForFunction((w) => {
          const beside = document.getElementById('companion');
          const besideWidth = beside.offsetParent !== null && getComputedStyle(document.getElementById('main')).flexDirection === 'row'
            ? beside.getBoundingClientRect().width : 0;
          return window.innerWidth === w && Math.abs(document.getElementById('stage').clientWidth + besideWidth - w) < 2;
        }, {}, width);
        await new Promise((r) => setTimeout(r, 100));
        const box = await canvasBox(page);
        assert.ok(Math.abs(box.w / box.h - 4 / 3) < 0.01, JSON.stringify(box));
        assert.ok(box.w <= box.sw + 0.5 && box.h <= box.sh + 0.5, 'inside the stage ' + JSON.stringify(box));
        assert.ok(box.w >= box.sw - 2 || box.h >= box.sh - 2, 'as large as the stage allows ' + JSON.stringify(box));
        assert.equal(box.scroll, false);
      }
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

// The width and height of a PNG file, from its header.
function pngSize(file) {
  const data = fs.readFileSync(file);
  assert.equal(data.toString('latin1', 1, 4), 'PNG');
  return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

test('the screenshot is the screen pixel for pixel; the mute button is remembered', { timeout: 60000 }, async () => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-downloads-'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glen-profile-'));
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY, { userDataDir: profile });
    try {
      const cdp = await page.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      const shots = async (n) => {
        for (let i = 0; i < 100 && fs.readdirSync(downloads).filter((f) => f.endsWith('.png')).length < n; i++)
          await new Promise((r) => setTimeout(r, 100));
        return fs.readdirSync(downloads).filter((f) => f.endsWith('.png')).sort();
      };
      await page.click('#screenshot');
      let files = await shots(1);
      assert.match(files[0], /^glenbrassie-\d{8}-\d{6}\.png$/);
      assert.deepEqual(pngSize(path.join(downloads, files[0])), [640, 200]); // the text screen
      await s.typeKeys(page, s.NEW_GAME);
      for (const f of files) fs.rmSync(path.join(downloads, f));
      await page.keyboard.down('Alt');
      await page.keyboard.press('KeyP');
      await page.keyboard.up('Alt');
      files = await shots(1);
      assert.deepEqual(pngSize(path.join(downloads, files[0])), [320, 200]); // the hole

      // The player's files download as they are kept: the club values, and hold.dat once the
      // score card has been shown.
      await s.typeKeys(page, 'c{Space}');
      await page.click('#download');
      const kept = ['distance.clb', 'hold.dat'];
      for (let i = 0; i < 100 && !kept.every((f) => fs.existsSync(path.join(downloads, f))); i++)
        await new Promise((r) => setTimeout(r, 100));
      assert.deepEqual(fs.readFileSync(path.join(downloads, 'distance.clb')),
        fs.readFileSync(path.join(s.ROOT, 'build/disk/distance.clb')));
      const hold = await page.evaluate(() => Array.from(Module.FS.readFile('/player/hold.dat')));
      assert.deepEqual([...fs.readFileSync(path.join(downloads, 'hold.dat'))], hold);

      assert.equal(await page.$eval('#mute', (b) => b.textContent), 'Sound off');
      await page.click('#mute');
      await page.reload();
      await s.started(page);
      assert.equal(await page.$eval('#mute', (b) => b.textContent), 'Sound on');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});
