// Serves the browser build's folder on localhost, for playing and for the
// page's tests: node app/web/serve.mjs FOLDER [PORT]. Only files inside the
// folder are served; "/" is the game's page. A file the build wrote
// compressed too (.br, .gz beside it) is sent so to a browser that takes it;
// a file asked for by the build's version (?v=...) may be kept for good, any
// other is checked again (by its tag) before use.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// What the browser takes (its Accept-Encoding), best first, and the file
// written for each.
function encodings(request, options) {
  const takes = new Set(options.brotliOverHttp ? ['br'] : []);
  for (const part of String(request.headers['accept-encoding'] || '').split(',')) {
    const [name, ...options] = part.trim().split(';');
    const q = options.map((o) => o.trim()).find((o) => o.startsWith('q='));
    if (!q || Number(q.slice(2)) > 0) takes.add(name.trim());
  }
  return [takes.has('br') && { name: 'br', suffix: '.br' }, takes.has('gzip') && { name: 'gzip', suffix: '.gz' }].filter(Boolean);
}

// options.onSent(bytes): told each answer's body length (a benchmark counts them).
// options.brotliOverHttp: send brotli to a browser that asks only for gzip.
// Browsers ask for brotli over HTTPS alone (and take it over HTTP all the
// same): a benchmark stands in for an HTTPS server with it.
export function serve(folder, port, host = '127.0.0.1', options = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let url;
    let name;
    try {
      url = new URL(request.url, 'http://localhost');
      name = decodeURIComponent(url.pathname);
    } catch {
      response.writeHead(400).end('bad address');
      return;
    }
    if (name === '/') name = '/gridblast.html';
    const file = path.resolve(root, '.' + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end('outside the game');
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404).end('not found');
        return;
      }
      // A compressed copy as new as the file itself, if the browser takes one.
      let sent = { file, stat, encoding: null };
      for (const encoding of encodings(request, options)) {
        try {
          const packed = fs.statSync(file + encoding.suffix);
          // (Compressors keep the file's time, to the second.)
          if (packed.isFile() && Math.floor(packed.mtimeMs / 1000) >= Math.floor(stat.mtimeMs / 1000)) {
            sent = { file: file + encoding.suffix, stat: packed, encoding: encoding.name };
            break;
          }
        } catch {
          // not written for this one
        }
      }
      const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${sent.encoding ? '-' + sent.encoding : ''}"`;
      const headers = {
        'Cache-Control': url.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      response.writeHead(200, {
        ...headers,
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': sent.stat.size,
        ...(sent.encoding ? { 'Content-Encoding': sent.encoding } : {}),
      });
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      if (options.onSent) options.onSent(sent.stat.size);
      fs.createReadStream(sent.file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'gridblast.html'))) {
    console.error(`serve: ${folder || '(no folder)'}: no gridblast.html there; build it first (scripts/web)`);
    process.exit(2);
  }
  const server = await serve(folder, Number(port));
  console.log(`serving ${folder} at http://localhost:${server.address().port}/`);
}
