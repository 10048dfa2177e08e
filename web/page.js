// The page around the game's module: checks that the browser can draw the game, downloads the
// module and its content with one progress bar, starts the navigation library, then the game.
// Whatever fails on the way is said on the page instead of leaving it blank.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const statusLine = document.getElementById('loading-status');

  // What the browser test and scripts/measure-web read: the page's milestones (ms since the
  // navigation started), how many frames of the game's main loop have finished, and the time the
  // latest of them took. The lists hold only the last `keepFrames`: count frames with `frames`.
  const page = {
    timing: {},
    frames: 0,
    frameMs: [],
    frameIntervalMs: [],
    keepFrames: 3600,
    failed: null,
  };
  globalThis.hexhordePage = page;
  const mark = (name) => {
    page.timing[name] = performance.now();
  };

  // ---- The page must not behave like a document while the game is played.
  const stop = (event) => event.preventDefault();
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dragstart', stop);
  // Scrolling, pull-to-refresh and pinch come from moving touches; the game reads the touches
  // on the canvas itself, so only their default actions are stopped here.
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('wheel', (event) => { if (event.ctrlKey) event.preventDefault(); }, { passive: false });

  function fail(text, hint) {
    if (page.failed) return;
    page.failed = text;
    console.error('page: ' + text);
    loading.hidden = true;
    canvas.hidden = true;
    document.getElementById('message-text').textContent = text;
    document.getElementById('message-hint').textContent = hint || '';
    document.getElementById('message').hidden = false;
  }

  function setProgress(fraction, text) {
    fill.style.width = (Math.max(0, Math.min(1, fraction)) * 100).toFixed(1) + '%';
    if (text !== undefined) statusLine.textContent = text;
  }

  // A context made on a throwaway canvas: a context made on #canvas would be the one the game
  // gets back, with our attributes instead of its own.
  function hasWebGL2() {
    try {
      const probe = document.createElement('canvas');
      const gl = probe.getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.async = false;
      script.onload = () => resolve();
      script.onerror = () => reject(new Error(src + ' could not be loaded'));
      document.body.appendChild(script);
    });
  }

  // Downloads of known size, reported together so the bar moves once from empty to full.
  const downloads = [];
  function updateDownloadBar() {
    let loaded = 0;
    let total = 0;
    for (const d of downloads) {
      loaded += d.loaded;
      total += Math.max(d.total, d.loaded);
    }
    const mb = (n) => (n / (1024 * 1024)).toFixed(1);
    setProgress(total > 0 ? (0.9 * loaded) / total : 0, total > 0 ? 'Loading… ' + mb(loaded) + ' / ' + mb(total) + ' MB' : 'Loading…');
  }

  async function download(url) {
    const entry = { loaded: 0, total: 0 };
    downloads.push(entry);
    let response;
    try {
      response = await fetch(url, { cache: 'no-cache' });
    } catch (e) {
      throw new Error(url + ' could not be downloaded (' + e.message + ')');
    }
    if (!response.ok) throw new Error(url + ' could not be downloaded (HTTP ' + response.status + ')');
    // A compressed response counts its compressed length here; the bar then only clamps.
    entry.total = Number(response.headers.get('Content-Length')) || 0;
    updateDownloadBar();
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      entry.loaded = buffer.byteLength;
      updateDownloadBar();
      return buffer;
    }
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      entry.loaded += value.byteLength;
      updateDownloadBar();
    }
    const bytes = new Uint8Array(entry.loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.byteLength;
    }
    return bytes.buffer;
  }

  // The first frame the game's loop finishes hides the loading screen; the frame times are kept
  // in a bounded list for the measuring script.
  function watchFrames(Module) {
    let started = 0;
    let last = 0;
    Module.preMainLoop = () => {
      started = performance.now();
    };
    Module.postMainLoop = () => {
      const now = performance.now();
      if (!page.timing.firstFrame) {
        mark('firstFrame');
        setProgress(1, '');
        loading.classList.add('done');
        setTimeout(() => { loading.hidden = true; }, 300);
      }
      page.frames++;
      page.frameMs.push(now - started);
      if (last) page.frameIntervalMs.push(now - last);
      last = now;
      const keep = page.keepFrames;
      if (page.frameMs.length > keep) page.frameMs.splice(0, page.frameMs.length - keep);
      if (page.frameIntervalMs.length > keep) page.frameIntervalMs.splice(0, page.frameIntervalMs.length - keep);
    };
  }

  async function start() {
    mark('start');
    if (!hasWebGL2()) {
      fail('This browser cannot show Hexhorde: it needs WebGL 2, which is off or missing here.',
           'Try a current Chrome, Firefox or Safari, and check that hardware acceleration is on.');
      return;
    }
    if (typeof WebAssembly !== 'object') {
      fail('This browser cannot run Hexhorde: it has no WebAssembly.', 'Try a current Chrome, Firefox or Safari.');
      return;
    }

    const wasmDownload = download('hexhorde.wasm');
    const dataDownload = download('hexhorde.data');
    // Compiling starts as soon as the module is here, while the content still downloads.
    const compiled = wasmDownload.then((bytes) => WebAssembly.compile(bytes));

    let data;
    let wasmModule;
    try {
      await loadScript('nav.js');
      if (!globalThis.hexhordeNav) throw new Error('nav.js did not start the navigation library');
      await globalThis.hexhordeNav;
      mark('navReady');
      data = await dataDownload;
      wasmModule = await compiled;
      mark('downloaded');
    } catch (e) {
      fail('Hexhorde could not be loaded: ' + e.message + '.', 'Check the connection and reload the page.');
      return;
    }
    setProgress(0.95, 'Starting…');

    const startErrors = [];
    // A fault the game's code did not catch ends the game; the page says so.
    window.addEventListener('error', (event) => {
      if (event.message && !/unwind/.test(event.message)) fail('Hexhorde stopped: ' + event.message, 'Reload the page to play on.');
    });
    const Module = {
      canvas: canvas,
      // The game's console lines reach the console unchanged.
      print: (text) => console.log(text),
      printErr: (text) => {
        console.error(text);
        if (!page.timing.firstFrame) startErrors.push(text);
      },
      setStatus: (text) => {
        if (text && !page.timing.firstFrame) statusLine.textContent = text.replace(/\s*\(\d+\/\d+\)$/, '');
      },
      monitorRunDependencies: () => {},
      getPreloadedPackage: () => data,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasmModule, imports).then(
          (instance) => receive(instance, wasmModule),
          (e) => fail('Hexhorde could not start: ' + e.message + '.', 'Reload the page.'));
        return {};
      },
      onRuntimeInitialized: () => mark('runtimeReady'),
      // The game's main has returned: it either set its loop going or said why it could not.
      postRun: () => {
        mark('mainReturned');
        // Its own refusals start with its name; the lines after them say what was wrong.
        const first = startErrors.findIndex((line) => /^hexhorde: /.test(line));
        if (first >= 0) {
          fail('Hexhorde could not start: ' + startErrors.slice(first).join('\n').replace(/^hexhorde: /, ''),
               'Reload the page; if it happens again, the build is broken.');
          return;
        }
        setTimeout(() => {
          if (!page.timing.firstFrame) fail('Hexhorde started but drew nothing for 20 seconds.', 'Reload the page.');
        }, 20000);
      },
      onAbort: (what) => fail('Hexhorde stopped: ' + what, 'Reload the page to play on.'),
    };
    watchFrames(Module);
    globalThis.Module = Module;
    canvas.addEventListener('webglcontextlost', (event) => {
      event.preventDefault();
      fail('The graphics stopped working (the WebGL context was lost).', 'Reload the page to play on.');
    });
    try {
      await loadScript('hexhorde.js');
    } catch (e) {
      fail('Hexhorde could not be loaded: ' + e.message + '.', 'Check the connection and reload the page.');
    }
  }

  start().catch((e) => fail('Hexhorde could not start: ' + e.message + '.', 'Reload the page.'));
})();
