// The page that is one file plays when opened straight from disk.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pathToFileURL } = require('node:url');
const s = require('./support');

const KEYS = s.NEW_GAME + 'ip........f.....{Enter}f{snap stroke}';

test('the one-file page opened from disk plays as the native run does', { timeout: 60000 }, async () => {
  const native = s.nativeRun(KEYS);
  const { browser, page, problems } = await s.openPage(pathToFileURL(s.SINGLE_PAGE).href + s.QUERY);
  try {
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    const snaps = await s.typeKeys(page, KEYS);
    s.expectSameSnapshot(snaps.stroke, s.nativeSnapshot(native.dump, 'stroke'), 'stroke');
    assert.deepEqual(requests, [], 'the page loads nothing beside itself');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});
