#!/usr/bin/env node
// Serves the built page on 127.0.0.1 with the MIME types browsers insist on
// (application/wasm for the module, application/manifest+json …).
//
//   node frontends/web/serve.js [SITE_DIR] [--port N] [--seconds T]
//
// Port 0 (the default without --port) takes any free port. Prints the
// address; with --seconds it stops by itself after that long.
//
// Any page open in the browser can send this server requests, so each one
// that cannot be served gets its status and the server goes on: only GET
// and HEAD (405 for the rest), only for this server's own name (421 for
// another Host, as a page of another site would send it through a name
// that points here), only files inside the site, also through links (403).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

function inside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

function answer(res, status, text, headers = {}) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  res.writeHead(status, { 'Content-Type': 'text/plain', ...headers }).end(text);
}

// Resolves with { server, url } once listening.
function serve(root, port = 0, host = '127.0.0.1') {
  root = path.resolve(root);
  // Links are followed only as far as the site goes: files are checked where they really are.
  const realRoot = fs.realpathSync(root);
  let names = [];
  const handle = (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      answer(res, 405, 'only GET and HEAD', { Allow: 'GET, HEAD' });
      return;
    }
    if (!names.includes(String(req.headers.host).toLowerCase())) {
      answer(res, 421, `this server answers to ${names.join(' and ')} only`);
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      answer(res, 400, 'bad address');
      return;
    }
    if (name.includes('\0')) {
      answer(res, 400, 'bad address');
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!inside(root, file)) {
      answer(res, 403, 'outside the site');
      return;
    }
    fs.realpath(file, (linkErr, real) => {
      if (linkErr) {
        answer(res, 404, 'not found');
        return;
      }
      if (!inside(realRoot, real)) {
        answer(res, 403, 'outside the site');
        return;
      }
      serveFile(req, res, real);
    });
  };
  const serveFile = (req, res, file) => {
    fs.stat(file, (statErr, st) => {
      if (statErr || !st.isFile()) {
        answer(res, 404, 'not found');
        return;
      }
      // Always asked again, answered "not modified" when the build has not
      // changed it (the service worker's copy then costs no second download).
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
      const headers = { 'Cache-Control': 'no-cache', ETag: etag };
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers).end();
        return;
      }
      fs.readFile(file, (err, data) => {
        if (err) {
          answer(res, 404, 'not found');
          return;
        }
        headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
        headers['Content-Length'] = data.length;
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : data);
      });
    });
  };
  const server = http.createServer((req, res) => {
    try {
      handle(req, res);
    } catch (e) {
      answer(res, 500, 'the server could not answer this request');
    }
  });
  // A request line or header node cannot read: 400, and the connection goes.
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const bound = server.address().port;
      names = [...new Set([`${host}:${bound}`, `127.0.0.1:${bound}`, `localhost:${bound}`])];
      resolve({ server, url: `http://${host}:${bound}/` });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  let root = path.join(__dirname, '../../build-web/site');
  let port = 0;
  let seconds = -1;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--seconds') seconds = Number(args[++i]);
    else if (args[i].startsWith('--')) {
      console.error(`serve.js: unknown flag ${args[i]}`);
      process.exit(2);
    } else root = args[i];
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535 || Number.isNaN(seconds)) {
    console.error('serve.js: --port takes 0 … 65535, --seconds a number');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve.js: no index.html in ${root} (build it with frontends/web/build.sh)`);
    process.exit(1);
  }
  serve(root, port).then(({ server, url }) => {
    console.log(`Skipline is served at ${url}  (Ctrl+C to stop)`);
    if (seconds >= 0) setTimeout(() => process.exit(0), seconds * 1000).unref();
    const stop = () => server.close(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
  }, (e) => {
    console.error(`serve.js: cannot listen: ${e.message}`);
    process.exit(1);
  });
}
