#!/usr/bin/env node
// The browser build's benchmark (not a test: it prints figures, it passes
// nothing). Every figure of the page is measured beside the floor page
// (build-web/floor: a canvas of the same size cleared and presented each
// frame, built with the same compiler and flags), the two alternating in one
// run of the system's headless chromium, and printed as a ratio to it:
//   - every file of the first load: bytes raw, gzip -9, brotli; the
//     single-file build (one HTML holding everything) the same three;
//   - time from navigation to the first frame (cold, a fresh profile each load);
//   - the interval between animation frames while the game plays, at
//     540 × 960 (DPR 1) and 390 × 844 (DPR 3, a 1170 × 2532 canvas), and the
//     game's own work a frame (update and draw, told by the test build
//     only: --site build-web/site-test); the quality level the page settled
//     on, as its console tells it.
//
//   node frontends/web/tests/bench.js [--site build-web/site] [--single build-web/single/skipline.html]
//                                     [--floor build-web/floor] [--loads 5] [--rounds 2] [--seconds 5]
//                                     [--query quality=0] [--json FILE]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const root = path.join(__dirname, '../../..');
const site = path.resolve(args.site || path.join(root, 'build-web/site'));
const single = path.resolve(args.single || path.join(root, 'build-web/single/skipline.html'));
const floorSite = path.resolve(args.floor || path.join(root, 'build-web/floor'));
const loads = Number(args.loads || 5);
const rounds = Number(args.rounds || 2);
const seconds = Number(args.seconds || 5);
const query = args.query ? '?' + args.query : '';

const VIEWS = [
  { name: '540 × 960, DPR 1', width: 540, height: 960, dpr: 1 },
  { name: '390 × 844, DPR 3', width: 390, height: 844, dpr: 3 },
];

const sizes = (buf) => ({
  raw: buf.length,
  gzip: zlib.gzipSync(buf, { level: 9 }).length,
  brotli: zlib.brotliCompressSync(buf, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
});
const kb = (n) => (n / 1024).toFixed(1).padStart(8);
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => {
  const s = sorted(xs);
  return s.length ? (s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const p95 = (xs) => {
  const s = sorted(xs);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] : NaN;
};
const load = () => os.loadavg().map((l) => l.toFixed(1)).join(', ');

function browserArgs() {
  const a = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) a.push('--no-sandbox');
  return a;
}

async function withBrowser(view, fn) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skipline-bench-'));
  const ctx = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.SKIPLINE_CHROMIUM || '/usr/bin/chromium',
    headless: true, args: browserArgs(), viewport: { width: view.width, height: view.height },
    deviceScaleFactor: view.dpr, hasTouch: true,
  });
  try {
    const page = ctx.pages()[0] || (await ctx.newPage());
    return await fn(page);
  } finally {
    await ctx.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function firstFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.skiplineFirstFrameAt, null, { timeout: 60000 });
  return page.evaluate(() => window.skiplineFirstFrameAt);
}

// Every file the page fetched on its first load.
async function fetchedFiles(responses, dir) {
  const files = [];
  for (const r of responses) {
    const body = await r.body().catch(() => null);
    if (!body || r.status() !== 200) continue;
    const name = new URL(r.url()).pathname.replace(/^\//, '') || 'index.html';
    if (files.some((f) => f.name === name)) continue;
    files.push({ name, ...sizes(body) });
  }
  // The service worker's script is fetched by the page too, to register it.
  if (!files.some((f) => f.name === 'sw.js') && fs.existsSync(path.join(dir, 'sw.js')))
    files.push({ name: 'sw.js', ...sizes(fs.readFileSync(path.join(dir, 'sw.js'))) });
  return files;
}

const total = (files) => files.reduce((t, f) => ({ raw: t.raw + f.raw, gzip: t.gzip + f.gzip, brotli: t.brotli + f.brotli }),
  { raw: 0, gzip: 0, brotli: 0 });

// Intervals between animation frames for `seconds`, after a tap and a second of play.
async function frameIntervals(page, view) {
  await page.touchscreen.tap(view.width / 2, view.height / 2);
  await page.waitForTimeout(1000);
  return page.evaluate((s) => new Promise((done) => {
    const out = [];
    let last = 0;
    const end = performance.now() + s * 1000;
    const step = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(step);
      else done(out);
    };
    requestAnimationFrame(step);
  }), seconds);
}

async function main() {
  if (!fs.existsSync(path.join(floorSite, 'index.html')))
    throw new Error(`no floor page at ${floorSite} (frontends/web/build.sh builds it)`);
  const game = await serve(site);
  const floor = await serve(floorSite);
  const result = {
    loadAverageBefore: os.loadavg(), page: { files: [], firstFrameMs: [], views: {} },
    floor: { files: [], firstFrameMs: [], views: {} }, singleFile: null,
  };
  const sides = [['page', game.url + query], ['floor', floor.url]];
  try {
    // Cold loads, the page and the floor in turn.
    for (let i = 0; i < loads; ++i)
      for (const [side, url] of sides)
        await withBrowser(VIEWS[0], async (page) => {
          const responses = [];
          if (i === 0) page.on('response', (r) => responses.push(r));
          result[side].firstFrameMs.push(await firstFrame(page, url));
          if (i === 0) {
            // The service worker's own fetches come after the first frame.
            await page.waitForTimeout(1000);
            result[side].files = await fetchedFiles(responses, side === 'page' ? site : floorSite);
          }
        });
    // Frame intervals in play, the page and the floor in turn, each view.
    for (const view of VIEWS)
      for (let r = 0; r < rounds; ++r)
        for (const [side, url] of sides)
          await withBrowser(view, async (page) => {
            const quality = [];
            page.on('console', (m) => { if (/quality/.test(m.text())) quality.push(m.text()); });
            await firstFrame(page, url);
            const intervals = await frameIntervals(page, view);
            const v = (result[side].views[view.name] ||= { intervals: [], work: [], quality: [] });
            v.intervals.push(...intervals);
            if (side === 'page') {
              // The test build tells its own work a frame; the page players load does not.
              const work = await page.evaluate(() => (typeof Module._skipline_frame_times === 'function'
                ? UTF8ToString(Module._skipline_frame_times()) : '[]')).catch(() => '[]');
              v.work.push(...JSON.parse(work));
              if (quality.length) v.quality.push(quality[quality.length - 1]);
            }
          });
  } finally {
    game.server.close();
    floor.server.close();
  }
  result.loadAverageAfter = os.loadavg();
  if (fs.existsSync(single)) result.singleFile = sizes(fs.readFileSync(single));

  const ratio = (a, b) => (a / b).toFixed(2).padStart(7);
  const row = (label, a, b, unit) =>
    console.log(`  ${label.padEnd(46)} ${a.toFixed(1).padStart(9)} ${b.toFixed(1).padStart(9)} ${unit.padEnd(3)} ${ratio(a, b)}`);
  console.log(`load average before: ${result.loadAverageBefore.map((l) => l.toFixed(1)).join(', ')}`);
  for (const side of ['page', 'floor']) {
    console.log(`first load of the ${side}, every file it fetched       raw KB  gzip -9 KB  brotli KB`);
    for (const f of result[side].files) console.log(`  ${f.name.padEnd(46)} ${kb(f.raw)}  ${kb(f.gzip)}   ${kb(f.brotli)}`);
    const t = total(result[side].files);
    console.log(`  ${'total'.padEnd(46)} ${kb(t.raw)}  ${kb(t.gzip)}   ${kb(t.brotli)}`);
  }
  if (result.singleFile) {
    const s = result.singleFile;
    console.log(`single file ${path.relative(process.cwd(), single).padEnd(38)} ${kb(s.raw)}  ${kb(s.gzip)}   ${kb(s.brotli)}` +
      `   (${s.raw} bytes)`);
  }
  console.log(`\n  ${''.padEnd(46)} ${'page'.padStart(9)} ${'floor'.padStart(9)}     page / floor`);
  const pt = total(result.page.files), ft = total(result.floor.files);
  row('first load, gzip -9', pt.gzip / 1024, ft.gzip / 1024, 'KB');
  row(`navigation to first frame, median of ${loads} cold`, median(result.page.firstFrameMs),
    median(result.floor.firstFrameMs), 'ms');
  for (const view of VIEWS) {
    const a = result.page.views[view.name], b = result.floor.views[view.name];
    row(`frame interval ${view.name}, median`, median(a.intervals), median(b.intervals), 'ms');
    row(`frame interval ${view.name}, p95`, p95(a.intervals), p95(b.intervals), 'ms');
    const work = a.work.length ? `${median(a.work).toFixed(2).padStart(9)} ms` : '   (only the test build tells it)';
    console.log(`  ${`game update + draw ${view.name}, median`.padEnd(46)} ${work}` +
      (a.quality.length ? `   (${a.quality.join('; ')})` : ''));
  }
  console.log(`cold loads (ms): page ${result.page.firstFrameMs.map((t) => t.toFixed(0)).join(', ')}; ` +
    `floor ${result.floor.firstFrameMs.map((t) => t.toFixed(0)).join(', ')}`);
  console.log(`load average after: ${load()}`);
  if (args.json) fs.writeFileSync(args.json, JSON.stringify(result, null, 1) + '\n');
}

main().catch((e) => {
  console.error('bench: ' + (e.stack || e));
  process.exit(1);
});
