#!/usr/bin/env node
// The browser build's benchmark (not a test: it prints figures, it passes
// nothing). In the system's headless chromium at 540 × 960:
//   - every file the page fetches on its first load: bytes raw, gzip -9, brotli;
//   - the single-file build (one HTML holding everything), the same three;
//   - time from navigation to the first game frame (cold, a fresh profile each load);
//   - frame times while the game plays: the game's own work (update and draw)
//     and the interval between animation frames.
//
//   node frontends/web/tests/bench.js [--site build-web/site] [--single build-web/single/skipline.html]
//                                     [--loads 5] [--seconds 5] [--json FILE]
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
const loads = Number(args.loads || 5);
const seconds = Number(args.seconds || 5);

const sizes = (buf) => ({
  raw: buf.length,
  gzip: zlib.gzipSync(buf, { level: 9 }).length,
  brotli: zlib.brotliCompressSync(buf, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
});
const kb = (n) => (n / 1024).toFixed(1).padStart(8);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

function browserArgs() {
  const a = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) a.push('--no-sandbox');
  return a;
}

async function withBrowser(fn) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skipline-bench-'));
  const ctx = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.SKIPLINE_CHROMIUM || '/usr/bin/chromium',
    headless: true, args: browserArgs(), viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true,
  });
  try {
    return await fn(ctx);
  } finally {
    await ctx.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const { server, url } = await serve(site);
  const result = { files: [], firstLoad: null, singleFile: null, firstFrameMs: [], frameWorkMs: null, frameIntervalMs: null };
  try {
    for (let i = 0; i < loads; ++i) {
      await withBrowser(async (ctx) => {
        const page = ctx.pages()[0] || (await ctx.newPage());
        const fetched = [];
        if (i === 0) page.on('response', (r) => fetched.push(r));
        await page.goto(url);
        await page.waitForFunction(() => window.skiplineFirstFrameAt, null, { timeout: 60000 });
        result.firstFrameMs.push(await page.evaluate(() => window.skiplineFirstFrameAt));
        if (i === 0) {
          // Every file of the first load (the service worker's own fetches come after the first frame).
          await page.waitForTimeout(1000);
          for (const r of fetched) {
            const body = await r.body().catch(() => null);
            if (!body || r.status() !== 200) continue;
            const name = new URL(r.url()).pathname.replace(/^\//, '') || 'index.html';
            if (result.files.some((f) => f.name === name)) continue;
            result.files.push({ name, ...sizes(body) });
          }
          // The service worker's script is fetched by the page too, to register it.
          if (!result.files.some((f) => f.name === 'sw.js') && fs.existsSync(path.join(site, 'sw.js')))
            result.files.push({ name: 'sw.js', ...sizes(fs.readFileSync(path.join(site, 'sw.js'))) });
          // Frame times while the game plays.
          await page.touchscreen.tap(270, 480);
          await page.waitForTimeout(1000);
          const intervals = await page.evaluate((s) => new Promise((done) => {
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
          const work = JSON.parse(await page.evaluate(() => Module.ccall('skipline_frame_times', 'string')));
          result.frameIntervalMs = { median: median(intervals), frames: intervals.length };
          result.frameWorkMs = { median: median(work), frames: work.length };
        }
      });
    }
  } finally {
    server.close();
  }
  const total = result.files.reduce((t, f) => ({ raw: t.raw + f.raw, gzip: t.gzip + f.gzip, brotli: t.brotli + f.brotli }),
    { raw: 0, gzip: 0, brotli: 0 });
  result.firstLoad = total;
  if (fs.existsSync(single)) result.singleFile = sizes(fs.readFileSync(single));

  console.log('first load, every file the page fetched          raw KB  gzip -9 KB  brotli KB');
  for (const f of result.files) console.log(`  ${f.name.padEnd(44)} ${kb(f.raw)}  ${kb(f.gzip)}   ${kb(f.brotli)}`);
  console.log(`  ${'total'.padEnd(44)} ${kb(total.raw)}  ${kb(total.gzip)}   ${kb(total.brotli)}`);
  if (result.singleFile) {
    const s = result.singleFile;
    console.log(`single file ${path.relative(process.cwd(), single).padEnd(36)} ${kb(s.raw)}  ${kb(s.gzip)}   ${kb(s.brotli)}` +
      `   (${s.raw} bytes)`);
  }
  console.log(`navigation to first frame (${loads} cold loads): median ${median(result.firstFrameMs).toFixed(0)} ms` +
    `  (${result.firstFrameMs.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`frame, game update + draw: median ${result.frameWorkMs.median.toFixed(2)} ms over ${result.frameWorkMs.frames} frames`);
  console.log(`frame interval (requestAnimationFrame): median ${result.frameIntervalMs.median.toFixed(2)} ms` +
    ` over ${result.frameIntervalMs.frames} frames (software WebGL, headless)`);
  if (args.json) fs.writeFileSync(args.json, JSON.stringify(result, null, 1) + '\n');
}

main().catch((e) => {
  console.error('bench: ' + (e.stack || e));
  process.exit(1);
});
