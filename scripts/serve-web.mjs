#!/usr/bin/env node
// Serves one folder (default build/web) over plain HTTP, with the types browsers insist on
// (application/wasm for streaming compilation, the manifest's own type). No caching, so a
// rebuilt game shows on the next reload.
//   node scripts/serve-web.mjs [DIR] [--port N] [--host H]
// The port 0 takes a free one; the line "serve-web: serving DIR at URL" says which.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};

export function contentType(file) {
  return TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

// Resolves with { server, url } once listening.
export function serve(root, { port = 8080, host = '127.0.0.1', log = () => {} } = {}) {
  const base = path.resolve(root);
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      log(`404 ${name}`);
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end(`not found: ${name}\n`);
      return;
    }
    res.writeHead(200, {
      'Content-Type': contentType(file),
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      const shown = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host;
      resolve({ server, url: `http://${shown}:${bound}/` });
    });
  });
}

function parse(argv) {
  const options = { dir: null, port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--port') {
      const text = value();
      const n = Number(text);
      if (!/^\d+$/.test(text) || n > 65535) throw new Error(`--port: "${text}" is not a port number (0-65535)`);
      options.port = n;
    } else if (arg === '--host') {
      options.host = value();
    } else if (arg.startsWith('-')) {
      throw new Error(`unknown option ${arg}`);
    } else if (options.dir === null) {
      options.dir = arg;
    } else {
      throw new Error(`one folder only (got ${options.dir} and ${arg})`);
    }
  }
  return options;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let options;
  try {
    options = parse(process.argv.slice(2));
  } catch (e) {
    console.error(`serve-web: ${e.message}`);
    process.exit(2);
  }
  const here = path.dirname(fileURLToPath(import.meta.url));
  const dir = options.dir ?? path.join(here, '..', 'build', 'web');
  try {
    if (!(await fs.stat(dir)).isDirectory()) throw new Error();
  } catch {
    console.error(`serve-web: ${dir} is not a folder (build it with scripts/build-web)`);
    process.exit(1);
  }
  try {
    const { url } = await serve(dir, { port: options.port, host: options.host, log: (l) => console.log(`serve-web: ${l}`) });
    console.log(`serve-web: serving ${dir} at ${url} (Ctrl-C stops)`);
  } catch (e) {
    console.error(`serve-web: cannot listen on ${options.host}:${options.port}: ${e.message}`);
    process.exit(1);
  }
}
