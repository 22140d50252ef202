// The browser's figures for docs/performance.md, measured in Debian's Chromium (headless) on
// the page served from build-web/site, with the native build's green close-up beside it:
//   scripts/web.sh && node bench/web_figures.js
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('../tests/web/support');

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}
const ms = (x) => x.toFixed(1) + ' ms';

// Seconds of CPU of every Chromium process of this browser so far.
function browserCpuSeconds(browser) {
  const root = browser.process().pid;
  const pids = [root];
  for (const line of execFileSync('ps', ['-e', '-o', 'pid=,ppid=']).toString().trim().split('\n')) {
    const [pid, ppid] = line.trim().split(/\s+/).map(Number);
    if (pids.includes(ppid)) pids.push(pid);
  }
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = fs.readFileSync('/proc/' + pid + '/stat', 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* gone */ }
  }
  return ticks / 100;
}

(async () => {
  // Everything the page loads, compressed as a server would send it.
  let raw = 0, gzip = 0;
  for (const name of fs.readdirSync(s.SITE)) {
    const data = fs.readFileSync(path.join(s.SITE, name));
    raw += data.length;
    gzip += zlib.gzipSync(data, { level: 9 }).length;
  }
  const single = fs.readFileSync(s.SINGLE_PAGE);
  console.log('download: ' + (gzip / 1024).toFixed(0) + ' KiB gzip (' + (raw / 1024).toFixed(0) + ' KiB), one-file page ' +
    (zlib.gzipSync(single, { level: 9 }).length / 1024).toFixed(0) + ' KiB gzip');

  // Chromium's own share: the same browser on an empty page for ten seconds.
  {
    const browser = await s.launch();
    await (await browser.newPage()).goto('about:blank');
    const cpu0 = browserCpuSeconds(browser), t0 = Date.now();
    await new Promise((r) => setTimeout(r, 10000));
    console.log('empty page: all of Chromium ' + (100 * (browserCpuSeconds(browser) - cpu0) / ((Date.now() - t0) / 1000)).toFixed(2) + ' % of a core');
    await browser.close();
  }

  await s.withServer(async (url) => {
    const loads = [];
    const { browser, page } = await s.openPage(url + s.QUERY);
    for (let i = 0; i < 9; i++) {
      await page.setCacheEnabled(false);
      await page.reload();
      await s.started(page);
      loads.push(await page.evaluate(() => window.glenbrassie.firstFrameAt));
    }
    console.log('load to first frame: median ' + ms(median(loads)) + ' of ' + loads.length + ' loads, max ' + ms(Math.max(...loads)));

    // A waiting tab: at the first question, nothing typed, for ten seconds.
    const client = await page.target().createCDPSession();
    await client.send('Performance.enable');
    const metric = async (name) => (await client.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const cpu0 = browserCpuSeconds(browser), task0 = await metric('TaskDuration'), t0 = Date.now();
    await new Promise((r) => setTimeout(r, 10000));
    const wall = (Date.now() - t0) / 1000;
    console.log('waiting tab: page main thread ' + (100 * (await metric('TaskDuration') - task0) / wall).toFixed(2) +
      ' % of a core; all of Chromium ' + (100 * (browserCpuSeconds(browser) - cpu0) / wall).toFixed(2) + ' %');

    // Key to changed canvas: '.' turns the aiming pointer; from the key event to the picture drawn.
    await s.typeKeys(page, s.NEW_GAME + 'ip');
    await page.evaluate(() => {
      window.keyTimes = [];
      window.addEventListener('keydown', (e) => window.keyTimes.push(e.timeStamp), true);
    });
    const delays = [];
    for (let i = 0; i < 15; i++) {
      await page.evaluate(() => window.glenbrassie.waiting());
      const before = await page.evaluate(() => window.glenbrassie.framesShown);
      await page.keyboard.press('.');
      await page.waitForFunction((n) => window.glenbrassie.framesShown > n, {}, before);
      delays.push(await page.evaluate(() => window.glenbrassie.lastFrameAt - window.keyTimes[window.keyTimes.length - 1]));
    }
    console.log('key to changed canvas: median ' + ms(median(delays)) + ', max ' + ms(Math.max(...delays)) + ' (a display frame is 16.7 ms)');
    await browser.close();

    // A waiting tab before any key and the same tab after a stroke (whose sounds start the
    // audio, which rests again a second after the last note): every Chromium process. The
    // same with no Web Audio at all tells the audio's share from the rest of the page's.
    for (const audio of [true, false]) {
      const tab = await s.openPage(url + s.QUERY, {
        beforeLoad: audio ? null : (p) => p.evaluateOnNewDocument(() => {
          delete window.AudioContext;
          delete window.webkitAudioContext;
        }),
      });
      const idle = async () => {
        const cpu0 = browserCpuSeconds(tab.browser), t0 = Date.now();
        await new Promise((r) => setTimeout(r, 10000));
        return 100 * (browserCpuSeconds(tab.browser) - cpu0) / ((Date.now() - t0) / 1000);
      };
      // A browser just started is busy for some seconds of its own: let it settle first.
      await new Promise((r) => setTimeout(r, 10000));
      const before = await idle();
      await s.typeKeys(tab.page, s.NEW_GAME + 'ip........f.....{Enter}f');
      await tab.page.evaluate(() => window.glenbrassie.waiting());
      // The stroke's last notes are still queued when the game asks for the next key.
      const prompt = Date.now();
      while (Date.now() - prompt < 10000 && await tab.page.evaluate(() => window.glenbrassie.audioState) === 'running')
        await new Promise((r) => setTimeout(r, 100));
      const rested = (Date.now() - prompt) / 1000;
      const state = await tab.page.evaluate(() => window.glenbrassie.audioState);
      await new Promise((r) => setTimeout(r, Math.max(0, 5000 - (Date.now() - prompt))));
      const after = await idle();
      console.log('waiting tab, all of Chromium, 10 s, ' + (audio ? 'Web Audio' : 'no Web Audio') + ': before any key ' +
        before.toFixed(2) + ' % of a core, after a stroke ' + after.toFixed(2) + ' % (audio ' + state +
        (audio ? ' ' + rested.toFixed(1) + ' s after the prompt came back' : '') + '): ' + (after / before).toFixed(2) + 'x');
      await tab.browser.close();
    }

    // The green close-up from hole 1's tee, copied as kept and drawn afresh: in the page, then
    // the native build.
    const fresh = await s.openPage(url + s.QUERY);
    await s.typeKeys(fresh.page, s.NEW_GAME);
    const us = (x) => (x * 1000).toFixed(0) + ' µs';
    const bench = path.join(s.ROOT, 'build/bench/glen_bench');
    for (const [afresh, name] of [[0, 'BM_GreenView'], [1, 'BM_GreenViewDrawn']]) {
      const runs = [];
      for (let i = 0; i < 7; i++) runs.push(await fresh.page.evaluate((a) => Module._glen_web_time_green(50, a) / 50, afresh));
      const out = execFileSync(bench, ['--benchmark_filter=^' + name + '$', '--benchmark_repetitions=7',
        '--benchmark_report_aggregates_only=true', '--benchmark_format=json']).toString();
      const nativeMedian = JSON.parse(out).benchmarks.find((b) => b.aggregate_name === 'median').real_time / 1000;
      console.log('green close-up ' + (afresh ? 'drawn' : 'copied') + ': browser median ' + us(median(runs)) + ', native ' +
        us(nativeMedian) + ', ratio ' + (median(runs) / nativeMedian).toFixed(2));
    }
    await fresh.browser.close();
  });
})();
