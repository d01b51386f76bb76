#!/usr/bin/env node
// Opens a pace report in the system's chromium (headless, through
// playwright-core as the browser tests use it) and checks that it loads from
// disk cleanly: no console error, no request beyond its own file, every chart
// with its axes' names and a legend. Takes a screenshot at a laptop's width
// and, when asked, one chart alone as a PNG (the README's picture).
//
//   node tools/pace_report_check.js REPORT_DIR SHOT.png [CHART_NUMBER CHART.png]
//
// CHART_NUMBER counts the page's charts from 1. Exit code 0 when clean.
const path = require('path');
const fs = require('fs');
const os = require('os');
const { chromium } = require(path.join(__dirname, '../frontends/web/tests/node_modules/playwright-core'));

async function main() {
  const [dir, shot, chartArg, chartShot] = process.argv.slice(2);
  if (!dir || !shot) {
    console.error('usage: node tools/pace_report_check.js REPORT_DIR SHOT.png [CHART_NUMBER CHART.png]');
    process.exit(2);
  }
  const page_url = 'file://' + path.resolve(dir, 'index.html');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skipline-pace-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const ctx = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.SKIPLINE_CHROMIUM || '/usr/bin/chromium',
    headless: true, args, viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1,
  });
  const problems = [];
  try {
    const page = ctx.pages()[0] || (await ctx.newPage());
    page.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });
    page.on('pageerror', (e) => problems.push('page error: ' + e));
    page.on('request', (r) => { if (r.url() !== page_url) problems.push('request: ' + r.url()); });
    await page.goto(page_url);
    await page.waitForLoadState('load');
    const charts = await page.evaluate(() => [...document.querySelectorAll('figure svg')].map((svg) => ({
      title: svg.querySelector('title') ? svg.querySelector('title').textContent : '',
      texts: [...svg.querySelectorAll('text')].map((t) => t.textContent),
      lines: svg.querySelectorAll('path').length,
      width: svg.getBoundingClientRect().width,
    })));
    const scripts = await page.evaluate(() => document.querySelectorAll('script, link, img, iframe').length);
    if (scripts) problems.push(`${scripts} script, link, img or iframe elements`);
    if (!charts.length) problems.push('no charts');
    for (const c of charts) {
      const has = (s) => c.texts.some((t) => t.includes(s));
      if (!has('greedy') || !has('patient')) problems.push(`${c.title}: no legend for both players`);
      if (!c.texts.some((t) => /\(.+\)|level|minutes/.test(t))) problems.push(`${c.title}: no axis names`);
      if (c.lines < 2) problems.push(`${c.title}: fewer than two lines`);
      if (c.width < 400) problems.push(`${c.title}: only ${c.width} px wide at a laptop's width`);
    }
    await page.screenshot({ path: shot, fullPage: true });
    if (chartArg && chartShot) {
      const n = parseInt(chartArg, 10);
      const figure = page.locator('figure svg').nth(n - 1);
      await page.setViewportSize({ width: 900, height: 768 });
      await figure.screenshot({ path: chartShot });
    }
    console.log(`${charts.length} charts: ${charts.map((c) => c.title).join('; ')}`);
  } finally {
    await ctx.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (problems.length) {
    for (const p of problems) console.error('pace report: ' + p);
    process.exit(1);
  }
  console.log('pace report: clean (no console error, no request)');
}

main().catch((e) => { console.error(e); process.exit(1); });
