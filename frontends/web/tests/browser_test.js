#!/usr/bin/env node
// The browser build, played in the system's chromium (headless, software
// WebGL) through playwright-core: the page loads cleanly and draws the game,
// taps play and buy, the store survives reloads, closes and damage, a hidden
// page stops and resumes, sound starts with the first tap, purchases and the
// victory vibrate the phone through the Vibration API.
//
//   node browser_test.js --site build-web/site --single build-web/single/skipline.html \
//                        --desktop build/skipline --out build-web/test-output
//
// --desktop is the desktop game: its screenshot and its store handling are
// the reference the page is held against. Exit code 0 when every check passes.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const { decodePng, encodePng, meanColour } = require('./png.js');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const site = path.resolve(args.site || 'build-web/site');
const desktop = args.desktop ? path.resolve(args.desktop) : null;
const single = args.single ? path.resolve(args.single) : null;
const outDir = path.resolve(args.out || 'build-web/test-output');
fs.mkdirSync(outDir, { recursive: true });
const STORE = 'skipline.settings';
const W = 540, H = 960;

let failures = 0;
const temporary = [];
function tempDir(prefix) {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  temporary.push(d);
  return d;
}
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'}  ${what}${detail ? '  (' + detail + ')' : ''}`);
  if (!ok) ++failures;
  return ok;
}

// The flags the machine's chromium runs headless with: software WebGL, no
// network of its own, a fresh profile (made by the caller).
function browserArgs() {
  const a = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) a.push('--no-sandbox');  // chromium refuses root otherwise
  return a;
}

const dump = (page) => page.evaluate(() => JSON.parse(Module.ccall('skipline_dump', 'string')));
// The game scene up and its labels filled (a few frames after it loads).
async function inGame(page) {
  await waitFor(page, (d) => Array.isArray(d.upgrades) && d.upgrades.length === 3, 15000, 'the game scene');
  await page.waitForTimeout(400);
  return dump(page);
}
const target = (page, name) => page.evaluate((n) => JSON.parse(Module.ccall('skipline_target', 'string', ['string'], [n])), name);
const coins = (d) => d.store.totalCoin ? d.store.totalCoin.value : 0;

// Every console error and page error, per page.
function watch(page) {
  const errors = [], warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  return { errors, warnings };
}

async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.skiplineFirstFrameAt || window.skiplineFailed, null, { timeout: 60000 });
  const failed = await page.evaluate(() => window.skiplineFailed);
  if (failed) throw new Error('the page says: ' + failed);
}

async function waitFor(page, predicate, timeoutMs, what) {
  const start = Date.now();
  for (;;) {
    const d = await dump(page);
    if (predicate(d)) return d;
    if (Date.now() - start > timeoutMs) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(100);
  }
}

// Sets the page's visibility as a switch to another tab would (headless
// chromium keeps every tab visible, so the state and its event are played).
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Writes the store's text on a page of the site that runs no game (the
// server's "not found" page shares the site's storage).
async function putStore(ctx, url, text) {
  const p = await ctx.newPage();
  await p.goto(url + 'no-game-here');
  await p.evaluate(([k, t]) => (t === null ? localStorage.clear() : localStorage.setItem(k, t)), [STORE, text]);
  await p.close();
}

// Mean colour difference of two pictures over 20 × 20 pixel blocks.
function pictureDistance(a, b) {
  let sum = 0, n = 0;
  for (let y = 0; y + 20 <= Math.min(a.height, b.height); y += 20)
    for (let x = 0; x + 20 <= Math.min(a.width, b.width); x += 20) {
      const ca = meanColour(a, x, y, x + 20, y + 20), cb = meanColour(b, x, y, x + 20, y + 20);
      sum += (Math.abs(ca[0] - cb[0]) + Math.abs(ca[1] - cb[1]) + Math.abs(ca[2] - cb[2])) / 3;
      ++n;
    }
  return n ? sum / n : 255;
}

// The share of pixels whose colour differs by more than `limit` in a channel,
// and a picture of where: those pixels white, the rest the difference made brighter.
function pixelDifference(a, b, limit) {
  const w = Math.min(a.width, b.width), h = Math.min(a.height, b.height);
  const picture = { width: w, height: h, pixels: Buffer.alloc(w * h * 4) };
  let off = 0;
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const i = (y * a.width + x) * 4, j = (y * b.width + x) * 4, o = (y * w + x) * 4;
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.pixels[i + c] - b.pixels[j + c]));
      if (d > limit) ++off;
      picture.pixels.fill(d > limit ? 255 : Math.min(255, d * 3), o, o + 3);
      picture.pixels[o + 3] = 255;
    }
  return { share: off / (w * h), picture };
}

// Stops the page's game between two frames (its next animation frame is held
// back) and returns the state that the picture on screen shows.
async function holdFrames(page) {
  await page.evaluate(() => {
    window.skiplineHeld = { raf: window.requestAnimationFrame, callbacks: [] };
    window.requestAnimationFrame = (f) => { window.skiplineHeld.callbacks.push(f); return 0; };
  });
  await page.waitForFunction(() => window.skiplineHeld.callbacks.length > 0, null, { timeout: 5000 });
  return dump(page);
}

async function releaseFrames(page) {
  await page.evaluate(() => {
    const h = window.skiplineHeld;
    window.requestAnimationFrame = h.raf;
    for (const f of h.callbacks) h.raf.call(window, f);
    delete window.skiplineHeld;
  });
}

function pictureChecks(img, label) {
  const sky = meanColour(img, 0, 0, img.width, Math.round(img.height * 0.08));
  check(sky[2] > 170 && sky[2] > sky[0] + 30, `${label}: sky above`, `top band rgb ${sky.map(Math.round)}`);
  const sand = meanColour(img, Math.round(img.width * 0.6), Math.round(img.height * 0.7), img.width, Math.round(img.height * 0.85));
  check(sand[0] > 150 && sand[0] > sand[2] + 30 && sand[1] > sand[2], `${label}: sand below`, `lower right rgb ${sand.map(Math.round)}`);
  // The rope is the one strongly red thing between the holders and the shop.
  let red = 0;
  for (let y = Math.round(img.height * 0.2); y < Math.round(img.height * 0.85); ++y)
    for (let x = 0; x < img.width; ++x) {
      const i = (y * img.width + x) * 4, r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
      if (r > 170 && g < 80 && b < 80) ++red;
    }
  check(red > 400, `${label}: the rope's red where the rope is`, `${red} rope-red pixels`);
}

async function main() {
  const { server, url } = await serve(site);
  const profile = tempDir('skipline-chromium-');
  const ctx = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.SKIPLINE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: browserArgs(),
    viewport: { width: W, height: H },
    deviceScaleFactor: 1,
    hasTouch: true,
  });
  try {
    // --- the page's picture is the desktop's: a game moved on by fixed steps
    // (?step=60, as a headless run) holds still at a frame, then the desktop
    // draws the same frame of the same seed at the same size; the picture's
    // quality is held at the full picture (?quality=0), the desktop's ---
    const still = ctx.pages()[0] || (await ctx.newPage());
    const stillLog = watch(still);
    await openGame(still, url + '?seed=7&step=60&quality=0');
    await still.waitForFunction(() => JSON.parse(Module.ccall('skipline_dump', 'string')).frame >= 150, null, { timeout: 30000 });
    const held = await holdFrames(still);
    const shotPath = path.join(outDir, 'page-540x960.png');
    await still.screenshot({ path: shotPath });
    await releaseFrames(still);
    const shot = decodePng(fs.readFileSync(shotPath));
    pictureChecks(shot, 'page screenshot');
    if (desktop) {
      const deskPath = path.join(outDir, 'desktop-540x960.png');
      const deskDump = path.join(outDir, 'desktop-540x960.json');
      execFileSync(desktop, ['--screenshot', deskPath, '--dump', deskDump, '--size', `${W}x${H}`,
        '--seconds', String(held.frame / 60), '--seed', '7', '--data-dir', tempDir('skipline-desk-')], { stdio: 'pipe' });
      const desk = decodePng(fs.readFileSync(deskPath));
      pictureChecks(desk, 'desktop screenshot');
      // The desktop's run ends with its "game finished" event; the page's goes on.
      // The page's dump tells its picture's quality; the desktop's headless one draws nothing.
      check(held.quality === 0, 'the page holds the quality ?quality=0 asks for', `quality ${held.quality}`);
      const same = (d) => JSON.stringify({ ...d, quality: undefined,
        analytics: d.analytics.filter((e) => e.event !== 'game_finished'), analyticsEvents: undefined });
      const deskState = JSON.parse(fs.readFileSync(deskDump, 'utf8'));
      check(same(held) === same(deskState), 'the page\'s game at a frame is the desktop\'s at that frame',
        `frame ${held.frame}, rope at ${held.rope.zRotation} and ${deskState.rope.zRotation} degrees`);
      const dist = pictureDistance(shot, desk);
      const diff = pixelDifference(shot, desk, 32);
      fs.writeFileSync(path.join(outDir, 'difference-540x960.png'), encodePng(diff.picture));
      check(dist < 1 && diff.share < 0.001, 'the page shows the same picture as the desktop screenshot',
        `mean block difference ${dist.toFixed(2)} of 255, ${(diff.share * 100).toFixed(3)} % of the pixels off by more than 32`);
    }
    check(stillLog.errors.length === 0, 'no console errors on the still page', stillLog.errors.slice(0, 3).join(' | '));
    await still.close({ runBeforeUnload: false });
    await putStore(ctx, url, null);  // the rest starts from an empty store

    // --- no frame waits for the GPU process: every WebGL question that does
    // (a state or status query, an error, a read-back, an extension) is
    // counted from the first frame on, through 4 s of play in which the
    // picture's quality steps down (new framebuffers, a new shadow map), and
    // a CPU profile of those seconds shows none of them either ---
    {
      const waits = ['getParameter', 'getShaderParameter', 'getProgramParameter', 'getError', 'checkFramebufferStatus',
        'readPixels', 'getExtension', 'getSupportedExtensions', 'getActiveUniform', 'getUniformLocation',
        'getShaderInfoLog', 'getProgramInfoLog', 'getFramebufferAttachmentParameter', 'getRenderbufferParameter',
        'getBufferSubData', 'clientWaitSync', 'finish'];
      const played = await ctx.newPage();
      const playedLog = watch(played);
      await played.addInitScript((names) => {
        window.skiplineGpuWaits = { before: 0, after: [] };
        for (const name of names) {
          const real = WebGL2RenderingContext.prototype[name];
          if (!real) continue;
          WebGL2RenderingContext.prototype[name] = function (...a) {
            if (!window.skiplineFirstFrameAt) ++window.skiplineGpuWaits.before;
            else if (window.skiplineGpuWaits.after.length < 20)
              window.skiplineGpuWaits.after.push(name + ' ' + new Error().stack.split('\n').slice(2, 4).join(' < '));
            return real.apply(this, a);
          };
        }
      }, waits);
      await openGame(played, url + '?seed=7');
      const cdp = await ctx.newCDPSession(played);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
      await played.touchscreen.tap(W / 2, H / 2);
      const levels = [];
      played.on('console', (m) => { if (/quality \d/.test(m.text())) levels.push(m.text()); });
      await played.waitForTimeout(4000);
      const { profile } = await cdp.send('Profiler.stop');
      const counted = await played.evaluate(() => window.skiplineGpuWaits);
      const frames = await played.evaluate(() => JSON.parse(Module.ccall('skipline_frame_times', 'string')).length);
      const sampled = new Map();
      for (const id of profile.samples) sampled.set(id, (sampled.get(id) || 0) + 1);
      const names = new Set(profile.nodes.filter((n) => sampled.has(n.id)).map((n) => n.callFrame.functionName));
      const inProfile = waits.filter((w) => names.has(w));
      const gameSampled = profile.nodes.some((n) => sampled.has(n.id) && /\.wasm/.test(n.callFrame.url));
      check(counted.before > 0 && counted.after.length === 0 && frames > 30,
        'from the first frame on, no frame asks WebGL anything that waits for the GPU process',
        `${counted.before} question(s) at start-up, ${counted.after.length} in ${frames} frames, ${levels.length} quality change(s)` +
        (counted.after.length ? ': ' + counted.after.slice(0, 3).join(' | ') : ''));
      check(gameSampled && inProfile.length === 0, 'a CPU profile of 4 s of play shows no such question',
        `${profile.samples.length} samples${gameSampled ? ' of the game among them' : ', none in the game'}` +
        (inProfile.length ? `; found ${inProfile.join(', ')}` : ''));
      check(playedLog.errors.length === 0, 'no console errors in the profiled play', playedLog.errors.slice(0, 3).join(' | '));
      await played.close({ runBeforeUnload: false });
      await putStore(ctx, url, null);
    }

    const page = await ctx.newPage();
    const log = watch(page);
    // Every sound the page starts in Web Audio, with its loudest sample.
    await page.addInitScript(() => {
      window.skiplineHeard = [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...a) {
        let peak = 0;
        if (this.buffer) {
          const ch = this.buffer.getChannelData(0);
          for (let i = 0; i < ch.length; ++i) peak = Math.max(peak, Math.abs(ch[i]));
        }
        window.skiplineHeard.push({ seconds: this.buffer ? this.buffer.duration : 0, peak });
        return start.apply(this, a);
      };
    });

    // --- the page loads and draws ---
    await openGame(page, url + '?seed=7');
    const first = await dump(page);
    check(first.scene !== undefined, 'the game runs in the page', `scene ${first.scene.name}, state ${first.gamestate}`);
    const loader = await page.evaluate(() => document.getElementById('loading').hidden);
    check(loader, 'the loading indicator is gone after the first frame');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];
    });
    check(canvas[0] === W && canvas[1] === H && canvas[2] === W && canvas[3] === H, 'the canvas fills the portrait window at its pixel ratio', canvas.join(' '));

    // --- a tap starts play ---
    const before = first.gamestate;
    const start = await target(page, 'start');
    // Play also starts by itself 0.3 s after the load; when it already has
    // (a slow first frame), the player's first touch lands on the play area,
    // which is what lets the page's sound start.
    if (start) await page.touchscreen.tap(start[0], start[1]);
    else await page.touchscreen.tap(W / 2, H / 2);
    const started = await waitFor(page, (d) => d.gamestate === 'Normal', 5000, 'play to start');
    check(started.gamestate === 'Normal', 'a tap on the start panel starts play',
      `before: ${before}${start ? '' : ' (the panel had gone)'}, after: ${started.gamestate} at ${started.time} s`);
    await page.waitForFunction(() => Module._skipline_audio_running() === 1, null, { timeout: 5000 }).catch(() => {});
    check(await page.evaluate(() => Module._skipline_audio_running() === 1), 'the audio context runs after the first tap');

    await page.waitForTimeout(1200);

    // --- coins rise ---
    const c0 = coins(await dump(page));
    const c1 = coins(await waitFor(page, (d) => coins(d) > c0, 15000, 'a payment').catch(() => dump(page)));
    check(c1 > c0, 'coins rise while the rope turns', `${c0} -> ${c1}`);
    await page.waitForTimeout(300);
    const heard = await page.evaluate(() => window.skiplineHeard);
    const played = (await dump(page)).soundsPlayed;
    check(played > 0 && heard.length > 0 && heard.some((h) => h.peak > 0.05 && h.seconds > 0.02),
      'the game\'s sounds play through Web Audio, not silent', `${played} played by the game, ${heard.length} started in Web Audio, ` +
      `loudest peak ${Math.max(0, ...heard.map((h) => h.peak)).toFixed(2)}`);

    // --- a development key, then a tap on a raised shop card buys ---
    await page.keyboard.press('x');
    const rich = await waitFor(page, (d) => d.upgrades && d.upgrades[1].open && d.upgrades[1].interactable, 5000, 'the speed card to rise');
    const label0 = rich.upgrades[1].levelLabel;
    const card = await target(page, 'upgrade.speed');
    await page.touchscreen.tap(card[0], card[1]);
    const bought = await waitFor(page, (d) => d.upgrades[1].levelLabel !== label0, 3000, 'the speed level to change').catch(() => null);
    check(bought !== null, 'a tap on the raised speed card buys it', `${label0} -> ${bought ? bought.upgrades[1].levelLabel : 'unchanged'}`);
    const card2 = await target(page, 'upgrade.income');
    const label2 = (await dump(page)).upgrades[2].levelLabel;
    await page.mouse.click(card2[0], card2[1]);
    const bought2 = await waitFor(page, (d) => d.upgrades[2].levelLabel !== label2, 3000, 'the income level').catch(() => null);
    check(bought2 !== null, 'a mouse click on the income card buys it too', `${label2} -> ${bought2 ? bought2.upgrades[2].levelLabel : 'unchanged'}`);

    // --- a hidden page stops the rope and goes quiet; visible again it resumes ---
    await setHidden(page, true);
    const h0 = await dump(page);
    await page.waitForTimeout(1000);
    const h1 = await dump(page);
    check(h0.rope.zRotation === h1.rope.zRotation && h0.time === h1.time, 'a hidden page stops the rope and the game clock',
      `angle ${h0.rope.zRotation} -> ${h1.rope.zRotation}, time ${h0.time} -> ${h1.time}`);
    check(await page.evaluate(() => Module._skipline_audio_running() === 0), 'a hidden page is quiet (audio suspended)');
    await setHidden(page, false);
    await page.waitForTimeout(800);
    const h2 = await dump(page);
    check(h2.rope.zRotation !== h1.rope.zRotation && h2.time > h1.time && h2.time - h1.time < 1.2,
      'a visible page resumes where it was', `time ${h1.time} -> ${h2.time}`);
    await page.waitForFunction(() => Module._skipline_audio_running() === 1, null, { timeout: 3000 }).catch(() => {});
    check(await page.evaluate(() => Module._skipline_audio_running() === 1), 'sound resumes with the page');

    // --- a reload keeps coins and levels ---
    const r0 = await dump(page);
    await page.reload();
    await page.waitForFunction(() => window.skiplineFirstFrameAt, null, { timeout: 60000 });
    const r1 = await inGame(page);
    const levels = (d) => d.upgrades.map((u) => u.levelLabel).join(' ');
    check(levels(r1) === levels(r0) && coins(r1) >= coins(r0) - 0.05, 'a reload keeps the coins and the levels',
      `${levels(r0)} / ${coins(r0)} -> ${levels(r1)} / ${coins(r1)}`);
    check(log.errors.length === 0, 'no console errors while playing', log.errors.slice(0, 3).join(' | '));

    // --- a page that dies in the middle of play keeps its last frame: the tab's
    // process is killed right after a frame that paid (no pagehide, no
    // unload: only what each frame wrote is there) ---
    const paidAt = coins(await dump(page));
    await waitFor(page, (d) => coins(d) !== paidAt, 15000, 'a payment');
    const last = await holdFrames(page);
    const cdp = await ctx.newCDPSession(page);
    const crashed = page.waitForEvent('crash', { timeout: 10000 });
    cdp.send('Page.crash').catch(() => {});
    await crashed;
    await page.close().catch(() => {});
    const again = await ctx.newPage();
    const log2 = watch(again);
    await again.addInitScript((k) => { window.storeAtOpen = localStorage.getItem(k); }, STORE);
    await openGame(again, url);
    const kv = JSON.parse(await again.evaluate(() => window.storeAtOpen)).kv;
    const stored = (k) => (!kv[k] ? undefined : kv[k].type === 0 ? kv[k].ival : Math.fround(kv[k].fval));
    const wrong = Object.keys(last.store).filter((k) =>
      stored(k) !== (last.store[k].type === 'int' ? last.store[k].value : Math.fround(last.store[k].value)));
    check(wrong.length === 0 && Object.keys(kv).length === Object.keys(last.store).length,
      'a page killed mid-play opens with the coins and levels of its last frame',
      wrong.length ? `differ: ${wrong.map((k) => `${k} ${stored(k)} vs ${last.store[k].value}`).join(', ')}`
                   : `frame ${last.frame}: ${coins(last)} coins, ${Object.keys(kv).length} keys as they were`);
    const reopened = await inGame(again);
    check(levels(reopened) === levels(last), 'the reopened game shows those levels', levels(reopened));
    check(log2.errors.length === 0, 'no console errors after reopening', log2.errors.slice(0, 3).join(' | '));
    await again.close({ runBeforeUnload: false });

    // --- installed: the service worker's copy plays without a network ---
    const sw = await ctx.newPage();
    await openGame(sw, url);
    const cached = await sw.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 100; ++i) {
        const names = await caches.keys();
        const c = names.length ? await caches.open(names[0]) : null;
        if (c && (await c.keys()).length >= 6) return (await c.keys()).map((r) => new URL(r.url).pathname);
        await new Promise((r) => setTimeout(r, 100));
      }
      return [];
    });
    check(cached.includes('/index.wasm') && cached.includes('/index.js'), 'the service worker caches the whole build', cached.join(' '));
    const manifest = await sw.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    check(manifest.display === 'fullscreen' && manifest.orientation === 'portrait' && manifest.icons.length > 0,
      'the manifest asks for full screen, portrait, with an icon');
    const install = await (await ctx.newCDPSession(sw)).send('Page.getInstallabilityErrors');
    check(install.installabilityErrors.length === 0, 'chromium finds the page installable',
      install.installabilityErrors.map((e) => e.errorId).join(', '));
    await ctx.setOffline(true);
    await sw.reload();
    await sw.waitForFunction(() => window.skiplineFirstFrameAt, null, { timeout: 60000 });
    check((await inGame(sw)).upgrades.length === 3, 'without a network the page loads from its offline copy and plays');
    await ctx.setOffline(false);
    await sw.close({ runBeforeUnload: false });

    // --- a browser that never says its programs are built (its parallel
    // compile answers "not yet" for ever) is waited for a few seconds, then
    // asked the question that waits: the game starts ---
    {
      const stuck = await ctx.newPage();
      const stuckLog = watch(stuck);
      await stuck.addInitScript(() => {
        const real = WebGL2RenderingContext.prototype.getProgramParameter;
        WebGL2RenderingContext.prototype.getProgramParameter = function (p, name) {
          return name === 0x91B1 ? false : real.call(this, p, name);
        };
      });
      await openGame(stuck, url + '?seed=7');
      const d = await inGame(stuck);
      check(d.upgrades.length === 3 && stuckLog.errors.length === 0,
        'a browser that never says its programs are built still starts the game', stuckLog.errors.slice(0, 2).join(' | '));
      await stuck.close({ runBeforeUnload: false });
    }

    // --- a browser without WebGL 2 gets a clear message ---
    const nogl = await ctx.newPage();
    await nogl.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    await nogl.goto(url);
    await nogl.waitForFunction(() => window.skiplineFailed, null, { timeout: 20000 }).catch(() => {});
    const said = await nogl.evaluate(() => [window.skiplineFailed || '', !document.getElementById('message').hidden]);
    check(said[0].includes('WebGL 2') && said[1], 'without WebGL 2 the page says so', said[0]);
    await nogl.close({ runBeforeUnload: false });

    // --- the runner steers with a finger's drag and the mouse's; the page
    // neither scrolls nor selects text meanwhile ---
    const run = await ctx.newPage();
    const log5 = watch(run);
    // The full picture held (?quality=0): its canvas follows the device's pixel ratio below.
    await openGame(run, url + '?scene=runner&seed=7&quality=0');
    await waitFor(run, (d) => d.runner && d.runner.position[2] > 0, 15000, 'the runner');
    const cdp5 = await ctx.newCDPSession(run);
    const touch = (type, x) => cdp5.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 700, id: 1 }] });
    const x0 = (await dump(run)).runner.localX;
    await touch('touchStart', 150);
    for (let x = 150; x <= 420; x += 30) {
      await touch('touchMove', x);
      await run.waitForTimeout(40);
    }
    await touch('touchEnd');
    const x1 = (await dump(run)).runner.localX;
    await run.mouse.move(420, 700);
    await run.mouse.down();
    for (let x = 420; x >= 60; x -= 30) {
      await run.mouse.move(x, 700);
      await run.waitForTimeout(40);
    }
    await run.mouse.up();
    const x2 = (await dump(run)).runner.localX;
    check(x1 > x0 && x2 < x1, 'a drag steers the runner: a finger to the right, the mouse to the left',
      `localX ${x0} -> ${x1} -> ${x2}`);
    const still5 = await run.evaluate(() => [window.scrollX, window.scrollY, String(document.getSelection())]);
    check(still5[0] === 0 && still5[1] === 0 && still5[2] === '', 'the page neither scrolls nor selects text',
      `scroll ${still5[0]},${still5[1]}, selection "${still5[2]}"`);
    // A landscape window at a pixel ratio of 2: a portrait band in the middle,
    // its pixels twice its size on screen.
    await cdp5.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 2, mobile: false });
    await run.waitForTimeout(500);
    const band = await run.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, left: r.left, cssW: r.width, cssH: r.height };
    });
    check(Math.abs(band.cssW - 540 * 9 / 16) < 1 && band.cssH === 540 && Math.abs(band.left - (960 - band.cssW) / 2) < 1 &&
      Math.abs(band.w - band.cssW * 2) <= 1 && band.h === 1080,
      'a landscape window shows a portrait band at the device\'s pixel ratio',
      `canvas ${band.w}x${band.h} pixels, ${band.cssW}x${band.cssH} at ${band.left}`);
    await cdp5.send('Emulation.clearDeviceMetricsOverride');
    check(log5.errors.length === 0, 'no console errors in the runner', log5.errors.slice(0, 3).join(' | '));
    await run.close({ runBeforeUnload: false });

    {
      // --- a phone turned round: the interface fits the shape it ends in ---
      // Landscape to portrait, and portrait to landscape and back, lay the
      // interface out as a page opened in portrait does (the same places of the
      // shop and the top bar, the same picture of them).
      const phone = async (w, h) => {
        const p = await ctx.newPage();
        const turn = async (tw, th) => {
          await p.setViewportSize({ width: tw, height: th });
          await p.waitForTimeout(400);
        };
        await turn(w, h);
        await openGame(p, url + '?seed=7&step=60');
        await inGame(p);
        return { p, turn };
      };
      // Every page is looked at once its game has reached the same frame
      // (the cards risen, nothing sliding).
      const untilFrame = (p, n) => p.waitForFunction((f) => JSON.parse(Module.ccall('skipline_dump', 'string')).frame >= f, n, { timeout: 60000 });
      const uiTargets = ['settings', 'upgrade.jumper', 'upgrade.speed', 'upgrade.income'];
      const layoutOf = async (p) => {
        const out = [];
        for (const n of uiTargets) out.push(await target(p, n));
        return JSON.stringify(out);
      };
      // The top bar and the shop, as the screen shows them (the play field between moves on its own).
      const bandsOf = async (p, name) => {
        await holdFrames(p);
        const file = path.join(outDir, name);
        await p.screenshot({ path: file });
        await releaseFrames(p);
        const img = decodePng(fs.readFileSync(file));
        const top = { width: img.width, height: Math.round(img.height * 0.12), pixels: img.pixels.subarray(0, img.width * Math.round(img.height * 0.12) * 4) };
        const from = img.height - Math.round(img.height * 0.1);
        const bottom = { width: img.width, height: img.height - from, pixels: img.pixels.subarray(from * img.width * 4) };
        return { top, bottom };
      };
      const fresh = await phone(390, 844);
      await untilFrame(fresh.p, 420);
      const freshLayout = await layoutOf(fresh.p);
      const freshBands = await bandsOf(fresh.p, 'portrait-fresh.png');
      for (const [label, shapes] of [['landscape -> portrait', [[844, 390], [390, 844]]],
        ['portrait -> landscape -> portrait', [[390, 844], [844, 390], [390, 844]]]]) {
        const turned = await phone(...shapes[0]);
        for (const s of shapes.slice(1)) await turned.turn(...s);
        await untilFrame(turned.p, 420);
        const l = await layoutOf(turned.p);
        const b = await bandsOf(turned.p, 'portrait-' + label.replace(/[^a-z]+/g, '-') + '.png');
        const dTop = pictureDistance(b.top, freshBands.top), dBottom = pictureDistance(b.bottom, freshBands.bottom);
        check(l === freshLayout && dTop < 3 && dBottom < 3, `${label} gives the interface of a page opened in portrait`,
          `targets ${l} vs ${freshLayout}; top bar differs by ${dTop.toFixed(2)}, shop by ${dBottom.toFixed(2)} of 255`);
        await turned.p.close({ runBeforeUnload: false });
      }

      // --- the phone's edges: with safe-area insets (a notch of 47, a home
      // indicator of 34 points, set on the page's probe as the phone's own
      // values would be) the top bar and the shop keep clear of them ---
      const edge = fresh.p;
      const countIn = (img, y0, y1, is) => {
        let n = 0;
        for (let y = y0; y < y1; ++y)
          for (let x = 0; x < img.width; ++x) {
            const i = (y * img.width + x) * 4;
            n += is(img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]) ? 1 : 0;
          }
        return n;
      };
      const shotOf = async (p, name) => {
        await holdFrames(p);
        const file = path.join(outDir, name);
        await p.screenshot({ path: file });
        await releaseFrames(p);
        return decodePng(fs.readFileSync(file));
      };
      const whiteInk = (r, g, b) => r > 235 && g > 235 && b > 235;  // the top bar's icons and level
      const topPx = 47;
      const plain = await shotOf(edge, 'safe-area-none.png');
      const plainTargets = await layoutOf(edge);
      await edge.evaluate(() => { document.getElementById('safe-area').style.padding = '47px 0px 34px 0px'; });
      await untilFrame(edge, 480);
      const kept = await shotOf(edge, 'safe-area-kept.png');
      const keptTargets = JSON.parse(await layoutOf(edge)), plainAt = JSON.parse(plainTargets);
      const inkTop = [countIn(plain, 0, topPx, whiteInk), countIn(kept, 0, topPx, whiteInk)];
      check(inkTop[0] > 50 && inkTop[1] === 0, 'with safe-area insets nothing of the top bar is left under the notch',
        `white interface pixels in the top ${topPx}: ${inkTop[0]} -> ${inkTop[1]}`);
      const moved = keptTargets.map((t, i) => [t[0] - plainAt[i][0], t[1] - plainAt[i][1]].map((v) => Math.round(v)));
      check(JSON.stringify(moved) === JSON.stringify([[0, 47], [0, -34], [0, -34], [0, -34]]),
        'with safe-area insets the top bar moves down by the top inset and the cards up by the bottom one',
        JSON.stringify(moved));
      await edge.close({ runBeforeUnload: false });

      // --- 320 x 568: the canvas fills the window to its last pixel, no seam at its sides ---
      {
        const small = await phone(320, 568);
        const fill = await small.p.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return [r.left, r.width, document.getElementById('canvas').width];
        });
        const img = await shotOf(small.p, 'page-320x568.png');
        const background = (r, g, b) => Math.abs(r - 16) < 12 && Math.abs(g - 19) < 12 && Math.abs(b - 26) < 12;
        let seam = 0;
        for (const x of [0, img.width - 1]) for (let y = 0; y < img.height; ++y) {
          const i = (y * img.width + x) * 4;
          seam += background(img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]) ? 1 : 0;
        }
        check(fill[0] === 0 && fill[1] === 320 && fill[2] === 320 && seam < img.height * 0.05,
          'at 320 x 568 the canvas fills the window with no seam at its edges',
          `canvas at ${fill[0]}, ${fill[1]} wide, ${fill[2]} pixels; ${seam} edge pixels of the page's background`);
        await small.p.close({ runBeforeUnload: false });
      }
    }

    // --- the single-file build plays opened straight from the disk ---
    if (single) {
      const one = await ctx.newPage();
      const log6 = watch(one);
      const fetched = [];
      one.on('request', (r) => fetched.push(r.url()));
      await openGame(one, 'file://' + single + '?seed=7');
      const d6 = await inGame(one);
      check(d6.upgrades.length === 3 && fetched.every((u) => u.startsWith('file://') || u.startsWith('data:')) &&
        fetched.filter((u) => u.startsWith('file://')).length === 1 && log6.errors.length === 0,
        'the single file plays from the disk, fetching nothing else',
        `${fetched.length} request(s), ${log6.errors.length} console error(s)`);
      await one.close({ runBeforeUnload: false });
    }

    // --- vibration: the page asks the Vibration API for what the game
    // records (a pulse a purchase, the victory's pattern), nothing with the
    // switch off, and a browser without the API plays on without a word ---
    await putStore(ctx, url, null);
    const buzz = await ctx.newPage();
    const logBuzz = watch(buzz);
    await buzz.addInitScript(() => {
      window.skiplineBuzzes = [];
      Navigator.prototype.vibrate = function (p) {
        window.skiplineBuzzes.push(Array.isArray(p) ? p.slice() : [p]);
        return true;
      };
    });
    await openGame(buzz, url + '?seed=7');
    await inGame(buzz);
    const tapOn = async (p, name) => {
      const at = await target(p, name);
      if (at) await p.touchscreen.tap(at[0], at[1]);
      return at !== null;
    };
    const buyOnce = async (p) => {
      await p.keyboard.press('x');
      const d = await waitFor(p, (e) => e.upgrades && e.upgrades[1].open && e.upgrades[1].interactable, 5000, 'the speed card');
      await tapOn(p, 'upgrade.speed');
      await waitFor(p, (e) => e.upgrades[1].levelLabel !== d.upgrades[1].levelLabel, 3000, 'the purchase');
    };
    const felt = () => buzz.evaluate(() => window.skiplineBuzzes.map((b) => b.join(',')));
    const recorded = async () => (await dump(buzz)).vibrations.map((v) => v.pattern.join(','));
    await tapOn(buzz, 'start');
    await buyOnce(buzz);
    await buyOnce(buzz);
    const felt1 = await felt();
    const rec1 = await recorded();
    check(felt1.length === 2 && felt1.join(' ') === rec1.join(' '), 'each purchase vibrates the phone as the game records it',
      `felt ${felt1.join(' | ')}; recorded ${rec1.join(' | ')}`);
    await buzz.keyboard.press('v');
    await waitFor(buzz, (d) => d.victory && d.victory.shown, 3000, 'the victory screen').catch(() => null);
    await buzz.waitForTimeout(200);
    const felt2 = await felt();
    check(felt2.length === 3 && felt2[2].split(',').length > 1 && felt2.join(' ') === (await recorded()).join(' '),
      'the victory vibrates a longer pattern', felt2.slice(2).join(' | '));
    await buzz.reload();
    await buzz.waitForFunction(() => window.skiplineFirstFrameAt, null, { timeout: 60000 });
    await inGame(buzz);
    await tapOn(buzz, 'start');
    await tapOn(buzz, 'settings');
    await buzz.waitForTimeout(150);
    await tapOn(buzz, 'settings.vibration');
    await buzz.waitForTimeout(150);
    await tapOn(buzz, 'settings.exit');
    await buzz.waitForTimeout(150);
    const off = await dump(buzz);
    await buyOnce(buzz);
    await buzz.keyboard.press('v');
    await waitFor(buzz, (d) => d.victory && d.victory.shown, 3000, 'the victory screen').catch(() => null);
    await buzz.waitForTimeout(200);
    const felt3 = await felt();
    check(off.settings.vibration === 'off' && felt3.length === 0 && (await recorded()).length === 0,
      'with vibration off nothing vibrates', `switch ${off.settings.vibration}, felt ${felt3.length}`);
    check(logBuzz.errors.length === 0, 'no console errors with vibration', logBuzz.errors.slice(0, 3).join(' | '));
    await buzz.close({ runBeforeUnload: false });

    await putStore(ctx, url, null);
    const noBuzz = await ctx.newPage();
    const logNoBuzz = watch(noBuzz);
    await noBuzz.addInitScript(() => { delete Navigator.prototype.vibrate; });
    await openGame(noBuzz, url + '?seed=7');
    await inGame(noBuzz);
    await tapOn(noBuzz, 'start');
    await buyOnce(noBuzz);
    const dNoBuzz = await dump(noBuzz);
    check(await noBuzz.evaluate(() => typeof navigator.vibrate === 'undefined') && dNoBuzz.vibrations.length === 1 &&
      logNoBuzz.errors.length === 0 && logNoBuzz.warnings.length === 0,
      'without the Vibration API a purchase plays on, with no console error', `${dNoBuzz.vibrations.length} recorded, ` +
      `${logNoBuzz.errors.length} error(s), ${logNoBuzz.warnings.length} warning(s) ${logNoBuzz.errors.concat(logNoBuzz.warnings).slice(0, 2).join(' | ')}`);
    await noBuzz.close({ runBeforeUnload: false });

    // --- a damaged store is kept aside and the game starts ---
    await putStore(ctx, url, '{"format": 1, "kv": {"totalCoin": {"ty');
    const dmg = await ctx.newPage();
    const log3 = watch(dmg);
    await openGame(dmg, url);
    const keys = await dmg.evaluate(() => Object.keys(localStorage));
    const aside = keys.find((k) => k.startsWith(STORE + '.damaged-'));
    const keptText = aside ? await dmg.evaluate((k) => localStorage.getItem(k), aside) : '';
    check(aside && keptText.includes('"ty'), 'a damaged store is kept aside under another name', aside || keys.join(','));
    check(log3.warnings.some((w) => w.includes('damaged') && w.includes(aside)), 'the console says where it went');
    const fresh = await inGame(dmg);
    check(fresh.storeHealthy === true && fresh.upgrades && log3.errors.length === 0, 'the game starts afresh after it');
    await dmg.close({ runBeforeUnload: false });

    // --- a store nested as deep as a page likes is kept aside too, and the game plays ---
    const deep = '{"format":1,"kv":{"level":' + '['.repeat(10000) + ']'.repeat(10000) + '}}';
    await putStore(ctx, url, deep);
    const deepPage = await ctx.newPage();
    const log7 = watch(deepPage);
    await openGame(deepPage, url);
    const deepAside = await deepPage.evaluate(([s, t]) => Object.keys(localStorage).find((k) =>
      k.startsWith(s + '.damaged-') && localStorage.getItem(k) === t), [STORE, deep]);
    check(!!deepAside, 'a store nested 10,000 deep is kept aside as it was', deepAside || 'not found');
    const deep1 = await inGame(deepPage);
    await deepPage.waitForTimeout(500);
    const deep2 = await dump(deepPage);
    check(deep1.storeHealthy === true && deep2.frame > deep1.frame && log7.errors.length === 0,
      'the game starts and plays after it', `frames ${deep1.frame} to ${deep2.frame}; ${log7.errors.slice(0, 2).join(' | ')}`);
    await deepPage.close({ runBeforeUnload: true });

    // --- a leave or a reload while the page still loads ---
    const early = await ctx.newPage();
    const log8 = watch(early);
    // The page goes just as the module starts to load: its functions are not there yet.
    await early.addInitScript(() => {
      window.skiplineLeftWhileLoading = 0;
      for (const name of ['instantiate', 'instantiateStreaming']) {
        const real = WebAssembly[name];
        WebAssembly[name] = function (...a) {
          ++window.skiplineLeftWhileLoading;
          window.dispatchEvent(new Event('pagehide'));
          return real.apply(this, a);
        };
      }
    });
    await openGame(early, url);
    await inGame(early);
    const left = await early.evaluate(() => window.skiplineLeftWhileLoading);
    check(left > 0 && log8.errors.length === 0, 'a leave while the page loads throws nothing and the game starts',
      `${left} leave(s); ${log8.errors.slice(0, 2).join(' | ')}`);
    await early.close({ runBeforeUnload: true });

    // --- values the game cannot read, or out of its range, as on the desktop ---
    const odd = JSON.stringify({ format: 1, kv: {
      level: { type: 0, ival: 5000000000 },            // beyond 32 bits: skipped, kept
      totalCoin: { type: 1, ival: 0, fval: 1e39 },     // beyond the float range: skipped, kept
      slot_0_level: { type: 0, ival: -7 },             // readable, out of the game's range
      jumperlistCount: { type: 0, ival: 999 },
      laterKey: { type: 9, ival: 1, note: 'from a later game' },  // unknown type: skipped, kept
    } });
    await putStore(ctx, url, odd);
    const oddPage = await ctx.newPage();
    const log4 = watch(oddPage);
    await openGame(oddPage, url + '?seed=7');
    await inGame(oddPage);
    await oddPage.waitForTimeout(1000);
    const od = await dump(oddPage);
    check(log4.warnings.some((w) => w.includes('cannot read') && w.includes('level') && w.includes('totalCoin')),
      'values the game cannot read are named in one console message');
    await oddPage.close({ runBeforeUnload: true });
    const kept = await (async () => {
      const p = await ctx.newPage();
      await p.goto(url + 'no-game-here');
      const t = await p.evaluate((k) => localStorage.getItem(k), STORE);
      await p.close();
      return JSON.parse(t).kv;
    })();
    check(kept.laterKey && kept.laterKey.type === 9 && kept.laterKey.note === 'from a later game',
      'a row the game cannot read stays in the store as it was', JSON.stringify(kept.laterKey));
    if (desktop) {
      const dataDir = tempDir('skipline-desk-');
      for (const [k, v] of [['slot_0_level', '-7'], ['jumperlistCount', '999']])
        execFileSync(desktop, ['store', 'set', k, 'int', v, '--data-dir', dataDir], { stdio: 'pipe' });
      const dumpPath = path.join(dataDir, 'dump.json');
      execFileSync(desktop, ['--headless', '--data-dir', dataDir, '--seconds', '1', '--seed', '7', '--dump', dumpPath], { stdio: 'pipe' });
      const dd = JSON.parse(fs.readFileSync(dumpPath, 'utf8'));
      const pick = (d) => JSON.stringify({ count: d.store.jumperlistCount, slot0: d.store.slot_0_level,
        roster: d.roster.length, labels: d.upgrades.map((u) => u.levelLabel) });
      check(pick(od) === pick(dd), 'out-of-range values are handled as the desktop handles them', `${pick(od)} vs ${pick(dd)}`);
    }
    check(log4.errors.length === 0, 'no console errors with odd values', log4.errors.slice(0, 3).join(' | '));
  } finally {
    await ctx.close();
    server.close();
    for (const d of temporary) fs.rmSync(d, { recursive: true, force: true });
  }
  console.log(failures ? `browser tests: ${failures} failed` : 'browser tests: all passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error('browser tests: ' + (e.stack || e));
  process.exit(1);
});
