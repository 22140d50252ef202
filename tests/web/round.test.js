// A hole played in the browser as a person types it, against the same keys in the native
// headless run: the same frame buffer and state at every point of the round.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const HOLE = s.ONE_HOLE;

test('a hole typed in the browser gives the native run\'s screens and state', { timeout: 180000 }, async () => {
  const native = s.nativeRun(HOLE);
  await s.withServer(async (url) => {
    const { browser, page, problems } = await s.openPage(url + s.QUERY);
    try {
      const scrolled = [];
      await page.exposeFunction('reportScroll', (y) => scrolled.push(y));
      await page.evaluate(() => window.addEventListener('scroll', () => window.reportScroll(window.scrollY)));
      const snaps = await s.typeKeys(page, HOLE);
      for (const name of ['stroke', 'card', 'back', 'green', 'holed', 'summary'])
        s.expectSameSnapshot(snaps[name], s.nativeSnapshot(native.dump, name), name);

      // Space, the arrows and Page Down are the game's: the page never scrolls.
      for (const key of [' ', 'ArrowDown', 'PageDown', 'End']) await page.keyboard.press(key);
      assert.deepEqual(scrolled, []);
      assert.equal(await page.evaluate(() => window.scrollY + document.scrollingElement.scrollTop), 0);

      // Esc and y end the program: the page says so and starts again without a reload.
      await s.typeKeys(page, '{Esc}y{Enter}');
      await page.waitForFunction(() => window.glenbrassie.ended === 0, { timeout: 10000 });
      assert.match(await page.$eval('#ended-text', (e) => e.textContent), /ended/);
      await page.click('#again');
      await s.started(page);
      const title = await s.browserSnapshot(page);
      assert.equal(title.mode, 'text');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});
