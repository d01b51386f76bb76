#!/usr/bin/env node
// The same game in both builds: the desktop's headless run and the browser
// build's runner under node play the same seed and script (and an autoplay
// run), and every dump they write must be equal byte for byte; and the icons
// the page paints as it starts must be the desktop build's.
//
//   node cross_build_test.js --desktop build/skipline --node build-web/node/skipline_node.js --out DIR
//                            [--icon-bake build/skipline_icon_bake]
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const desktop = path.resolve(args.desktop || 'build/skipline');
const runner = path.resolve(args.node || 'build-web/node/skipline_node.js');
const out = path.resolve(args.out || 'build-web/test-output/cross-build');
const iconBake = path.resolve(args['icon-bake'] || path.join(path.dirname(desktop), 'skipline_icon_bake'));

let failures = 0;
function run(name, flags, scriptText) {
  const dumps = {};
  for (const side of ['desktop', 'node']) {
    const dir = path.join(out, name, side);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    const extra = [];
    if (scriptText) {
      fs.writeFileSync(path.join(dir, 'script.txt'), scriptText.replaceAll('@OUT@', dir));
      extra.push('--script', path.join(dir, 'script.txt'));
    }
    const all = [...flags, ...extra, '--dump', path.join(dir, 'end.json')];
    if (side === 'desktop') execFileSync(desktop, ['--headless', '--data-dir', path.join(dir, 'data'), ...all], { stdio: 'pipe' });
    else execFileSync(process.execPath, [runner, ...all], { stdio: 'pipe' });
    dumps[side] = fs.readdirSync(dir).filter((f) => f.endsWith('.json')).sort()
      .map((f) => [f, fs.readFileSync(path.join(dir, f))]);
  }
  const d = dumps.desktop, n = dumps.node;
  let ok = d.length > 0 && d.length === n.length;
  const notes = [];
  for (let i = 0; ok && i < d.length; ++i) {
    if (d[i][0] !== n[i][0] || !d[i][1].equals(n[i][1])) {
      ok = false;
      notes.push(`${d[i][0]} differs`);
    }
  }
  const end = JSON.parse(d.find(([f]) => f === 'end.json')[1]);  // the dump at the run's end
  const summary = `${d.length} dump(s), ${end.roster.length} jumpers, ` +
    `levels ${end.upgrades.map((u) => u.levelLabel).join(' ')}, ${end.payments.count} payments, ` +
    `balloons ${JSON.stringify(end.balloonsCaught)}, ${end.sounds.length} sounds`;
  console.log(`${ok ? 'ok  ' : 'FAIL'}  ${name}: the desktop and node dumps are equal byte for byte  (${notes.join(', ') || summary})`);
  if (!ok) {
    ++failures;
    console.log('      (the usual cause: a float std::sin, cos, tan, asin, acos, atan or atan2 in game code, which the two\n' +
                '       C libraries round differently; platform/math.h has the versions both builds agree on)');
  }
  return end;
}

const scripted = run('scripted', ['--seed', '7', '--size', '1080x1920'], fs.readFileSync(path.join(__dirname, 'cross_build.txt'), 'utf8'));
// Six jumpers bought and two merges leave a short row of high levels; two balloons caught.
const caught = Object.values(scripted.balloonsCaught).reduce((a, b) => a + b, 0);
if (!(scripted.upgrades.every((u) => u.levelLabel !== 'LEVEL1') && scripted.roster.length > 1 &&
      scripted.roster.length < 6 && caught >= 2)) {
  console.log('FAIL  scripted: the script bought, merged or caught less than it should ' +
    `(levels ${scripted.upgrades.map((u) => u.levelLabel).join(' ')}, ${scripted.roster.length} jumpers, ${caught} balloons); ` +
    'it no longer tests much');
  ++failures;
}
run('autoplay', ['--seed', '11', '--seconds', '240', '--autoplay', '--size', '540x960']);

// The icons: painted by the desktop's build tool and by the browser build's
// code (the two C libraries' float functions could round a texel apart).
{
  const dir = path.join(out, 'icons');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  execFileSync(iconBake, [path.join(dir, 'icon_atlas.cpp'), '--mask', path.join(dir, 'desktop.bin')], { stdio: 'pipe' });
  execFileSync(process.execPath, [runner, '--icons', path.join(dir, 'node.bin')], { stdio: 'pipe' });
  const d = fs.readFileSync(path.join(dir, 'desktop.bin')), n = fs.readFileSync(path.join(dir, 'node.bin'));
  let differ = 0;
  for (let i = 0; i < Math.min(d.length, n.length); ++i) if (d[i] !== n[i]) ++differ;
  const painted = d.filter((v) => v > 0).length;
  const ok = d.length > 0 && d.length === n.length && differ === 0 && painted > d.length / 20;
  console.log(`${ok ? 'ok  ' : 'FAIL'}  icons: the page paints the desktop build's icons byte for byte  ` +
    `(${d.length} and ${n.length} texels, ${differ} differ, ${painted} painted)`);
  if (!ok) ++failures;
}
console.log(failures ? `cross-build tests: ${failures} failed` : 'cross-build tests: all passed');
process.exit(failures ? 1 : 0);
