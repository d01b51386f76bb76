#!/usr/bin/env node
// The local server against requests any page open in the browser could send:
// each gets its status code, nothing outside the site is served (also not
// through a link), and the server still answers afterwards.
//
//   node serve_test.js
'use strict';
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { serve } = require('../serve.js');

// One raw request; resolves with its status code (0 when the connection
// closed without one).
function ask(port, text) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    let got = '';
    socket.on('data', (d) => { got += d; });
    socket.on('error', () => {});
    socket.on('close', () => resolve(Number((/^HTTP\/1\.[01] (\d{3})/.exec(got) || [])[1] || 0)));
    socket.write(text);
    socket.setTimeout(3000, () => socket.destroy());
  });
}

(async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'skipline-serve-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'index.html'), '<p>the page</p>');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'not the site');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'out.txt'));
  fs.symlinkSync(top, path.join(site, 'up'));
  fs.symlinkSync(path.join(site, 'index.html'), path.join(site, 'again.html'));

  const { server } = await serve(site);
  const port = server.address().port;
  const get = (target, host = `127.0.0.1:${port}`, method = 'GET') =>
    `${method} ${target} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`;
  const cases = [
    ['the page', get('/'), 200],
    ['the page by name', get('/index.html', `localhost:${port}`), 200],
    ['HEAD', get('/', `127.0.0.1:${port}`, 'HEAD'), 200],
    ['a link inside the site', get('/again.html'), 200],
    ['NUL in the path', get('/%00'), 400],
    ['NUL after a name', get('/index.html%00.js'), 400],
    ['a broken escape', get('/%E0%A4%A'), 400],
    ['a missing file', get('/nothing.js'), 404],
    ['a folder', get('/up'), 403],
    ['a link out of the site', get('/out.txt'), 403],
    ['a folder link out of the site', get('/up/secret.txt'), 403],
    ['dot-dot', get('/../secret.txt'), 404],
    ['escaped dot-dot', get('/%2e%2e/secret.txt'), 404],
    ['POST', get('/', `127.0.0.1:${port}`, 'POST'), 405],
    ['PUT', get('/index.html', `127.0.0.1:${port}`, 'PUT'), 405],
    ['DELETE', get('/', `127.0.0.1:${port}`, 'DELETE'), 405],
    ['OPTIONS', get('/', `127.0.0.1:${port}`, 'OPTIONS'), 405],
    ['another site', get('/', 'evil.example'), 421],
    ['another site on this port', get('/', `evil.example:${port}`), 421],
    ['this address on another port', get('/', '127.0.0.1:1'), 421],
    ['no Host', `GET / HTTP/1.0\r\n\r\n`, 421],
    ['a request node cannot read', 'GET / HTTP/1.1\r\nHost: \x01\x02\r\nBad Header\r\n\r\n', 400],
  ];
  let failures = 0;
  for (const [name, text, want] of cases) {
    const status = await ask(port, text);
    const ok = status === want;
    if (!ok) ++failures;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}: ${status}${ok ? '' : ` (expected ${want})`}`);
  }
  // And the server is still there.
  const after = await ask(port, get('/'));
  if (after !== 200) {
    ++failures;
    console.log(`FAIL the server answers after all that: ${after}`);
  }
  server.close();
  fs.rmSync(top, { recursive: true, force: true });
  if (failures) {
    console.log(`serve_test: ${failures} failed`);
    process.exit(1);
  }
  console.log('serve_test: all passed');
})().catch((e) => {
  console.error(`serve_test: ${e.stack || e}`);
  process.exit(1);
});
