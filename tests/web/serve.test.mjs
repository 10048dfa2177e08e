// The local server of scripts/play --web and the browser test: the types browsers insist on,
// and nothing outside the served folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve } from '../../scripts/serve-web.mjs';

function folder() {
  const root = mkdtempSync(path.join(tmpdir(), 'hexhorde-serve-'));
  const web = path.join(root, 'web');
  mkdirSync(path.join(web, 'sub'), { recursive: true });
  writeFileSync(path.join(web, 'index.html'), '<!doctype html>');
  writeFileSync(path.join(web, 'hexhorde.wasm'), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
  writeFileSync(path.join(web, 'manifest.webmanifest'), '{}');
  writeFileSync(path.join(web, 'hexhorde.data'), Buffer.alloc(3000));
  writeFileSync(path.join(web, 'sub', 'a b.js'), '1');
  writeFileSync(path.join(root, 'secret.txt'), 'outside');
  return { root, web };
}

test('files are served whole with the type their name calls for', async () => {
  const { root, web } = folder();
  const { server, url } = await serve(web, { port: 0 });
  try {
    const cases = [
      ['', 'text/html; charset=utf-8', 15],
      ['hexhorde.wasm', 'application/wasm', 8],
      ['manifest.webmanifest', 'application/manifest+json', 2],
      ['hexhorde.data', 'application/octet-stream', 3000],
      ['sub/a%20b.js', 'text/javascript; charset=utf-8', 1],
    ];
    for (const [name, type, length] of cases) {
      const response = await fetch(url + name);
      assert.equal(response.status, 200, name);
      assert.equal(response.headers.get('content-type'), type, name);
      assert.equal(response.headers.get('content-length'), String(length), name);
      assert.equal((await response.arrayBuffer()).byteLength, length, name);
    }
    assert.equal(new URL(url).hostname, '127.0.0.1', 'bound to this machine only by default');
  } finally {
    server.close();
    rmSync(root, { recursive: true, force: true });
  }
});

test('missing files, folders, paths out of the folder and writes are refused', async () => {
  const { root, web } = folder();
  const { server, url } = await serve(web, { port: 0 });
  try {
    const port = new URL(url).port;
    const cases = [
      ['GET', '/nothing.js', 404],
      ['GET', '/sub', 404],
      // Dots, plain or escaped, never climb out of the folder: the file is looked for inside.
      ['GET', '/../secret.txt', 404],
      ['GET', '/%2e%2e/secret.txt', 404],
      ['GET', '/sub/..%2f..%2fsecret.txt', 404],
      ['GET', '/%zz', 400],
      ['POST', '/index.html', 405],
    ];
    for (const [method, target, status] of cases) {
      // Raw paths: fetch would resolve the dots before sending them.
      const got = await new Promise((resolve, reject) => {
        import('node:http').then(({ request }) => {
          const req = request({ host: '127.0.0.1', port, method, path: target }, (res) => {
            res.resume();
            res.on('end', () => resolve(res.statusCode));
          });
          req.on('error', reject);
          req.end();
        });
      });
      assert.equal(got, status, `${method} ${target}`);
    }
  } finally {
    server.close();
    rmSync(root, { recursive: true, force: true });
  }
});
