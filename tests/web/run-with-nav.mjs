// Runs an emscripten program under node with the navigation bundle loaded first, as the page
// does: nav.js, then its Promise, then the program (whose exit status becomes ours).
// usage: node tests/web/run-with-nav.mjs path/to/nav.js path/to/program.js [program args...]
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import vm from 'node:vm';

const [bundle, program] = process.argv.slice(2, 4);
if (!bundle || !program) throw new Error('usage: node run-with-nav.mjs NAV_JS PROGRAM_JS [ARGS...]');
vm.runInThisContext(fs.readFileSync(bundle, 'utf8'), { filename: bundle });
await globalThis.hexhordeNav;
// The program reads its arguments after its own path, as if started as `node program.js ...`.
process.argv = [process.argv[0], path.resolve(program), ...process.argv.slice(4)];
// Node has no localStorage; browser backends that keep data there get one in memory.
if (globalThis.localStorage === undefined) {
    const items = new Map();
    globalThis.localStorage = {
        get length() { return items.size; },
        key: (i) => [...items.keys()][i] ?? null,
        getItem: (k) => (items.has(String(k)) ? items.get(String(k)) : null),
        setItem: (k, v) => void items.set(String(k), String(v)),
        removeItem: (k) => void items.delete(String(k)),
        clear: () => items.clear(),
    };
}
// This emscripten fetches its .wasm whenever a global fetch exists, which in node fails on a
// file path; without it the program reads the file.
globalThis.fetch = undefined;
createRequire(import.meta.url)(path.resolve(program));
