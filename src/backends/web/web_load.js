// The page's downloads: the WebAssembly and the data package of the folder form with their
// progress, the English pictures when the address asks for that edition, and a script of the
// address; each failure ends the run with a box naming the file. Part of the page's script
// (see web_page.js), run before the program's runtime starts.
(function () {
  'use strict';
  const page = Module.zvPage;
  const $ = page.$;

  // The English edition's pictures: the one data file that edition has of its own, looked for
  // in the program's data folder's edition folder before the shared files. The single file
  // carries it embedded; the folder form fetches it only for the English edition, so that the
  // Malay page loads no more than it shows.
  const editionFile = page.words.lang === 'en' ? 'en/data.vo' : null;
  const editionPath = '/data/en/data.vo';
  const fetchEdition = editionFile !== null && page.folderForm;

  // The downloads of the folder form, each by its bytes so far and in all.
  const progress = { wasm: [0, 0], data: [0, 0], edition: [0, 0] };
  function showProgress() {
    const bar = $('load-bar');
    if (!bar) return;
    let loaded = 0,
      total = 0;
    for (const part of Object.values(progress)) {
      loaded += part[0];
      total += part[1];
    }
    const share = total > 0 ? Math.min(1, loaded / total) : 0;
    bar.value = share;
    $('load-share').textContent = Math.floor(share * 100) + '%';
    window.zelvoraLoaded = share;
  }

  function loadFailed(file, why) {
    if (window.zelvoraDone) return;
    const line = 'zelvora: cannot load \'' + file + '\': ' + why;
    console.error(line);
    page.finished(255, new Uint8Array(0), new TextEncoder().encode(line + '\n'));
  }

  // emscripten reports the data package's download as "Downloading data... (loaded/total)".
  Module.setStatus = function (text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m) {
      progress.data = [Number(m[1]), Number(m[2])];
      showProgress();
    }
  };

  // One of the page's files as bytes, with its progress under `part` (its size guessed until
  // the server tells it); `done` gets the bytes, a failure ends the run.
  function fetchBytes(name, part, guess, done) {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', new URL(name, page.scriptAddress).href, true);
    xhr.responseType = 'arraybuffer';
    xhr.onprogress = e => {
      progress[part] = [e.loaded, e.lengthComputable ? e.total : Math.max(e.loaded, guess)];
      showProgress();
    };
    xhr.onerror = () => loadFailed(name, page.fetchFailure(new Error('network error')));
    xhr.onload = () => {
      if (xhr.status !== 200 && !(xhr.status === 0 && xhr.response)) {
        loadFailed(name, page.fetchFailure(null, { status: xhr.status, statusText: xhr.statusText }));
        return;
      }
      progress[part] = [xhr.response.byteLength, xhr.response.byteLength];
      showProgress();
      done(xhr.response);
    };
    xhr.send(null);
  }

  // The WebAssembly is fetched here, with its progress, and instantiated from its bytes.
  if (page.folderForm) {
    Module.instantiateWasm = function (imports, done) {
      const name = 'zelvora.wasm';
      fetchBytes(name, 'wasm', 280000, bytes =>
        WebAssembly.instantiate(bytes, imports)
          .then(r => done(r.instance, r.module))
          .catch(e => loadFailed(name, String(e && e.message ? e.message : e))),
      );
      return {};
    };
  }

  // The data package's loader throws from its request's handlers: "NetworkError for: URL" or
  // "STATUS : URL".
  window.addEventListener('error', e => {
    const m = String((e && e.message) || '');
    if (!/zelvora\.data/.test(m) || page.runtimeStarted()) return;
    const status = / : /.test(m) ? m.replace(/^(Uncaught )?(Error: )?/, '').split(' : ')[0] : '';
    loadFailed('zelvora.data', /NetworkError/.test(m) ? page.fetchFailure(new Error('network error')) : status || m);
  });

  // Everything has come: the program draws from now on (its prompt, or a script's frames).
  const initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    page.hideLoading();
    if (initialized) initialized();
  };

  // Asked for at once, beside the other downloads; the program's start waits for it.
  let editionBytes = null,
    editionWaiting = false;
  function placeEdition() {
    FS.mkdirTree(editionPath.slice(0, editionPath.lastIndexOf('/')));
    FS.writeFile(editionPath, new Uint8Array(editionBytes));
  }
  if (fetchEdition) {
    fetchBytes(editionFile, 'edition', 450000, bytes => {
      editionBytes = bytes;
      if (!editionWaiting) return;
      placeEdition();
      removeRunDependency('zelvora-edition');
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.chdir(page.cwd);
    if (fetchEdition) {
      if (editionBytes !== null) placeEdition();
      else {
        editionWaiting = true;
        addRunDependency('zelvora-edition');
      }
    }
    const scriptName = page.scriptName,
      scriptPath = page.scriptPath;
    if (scriptPath !== null && !Module.zvScript.error) {
      addRunDependency('zelvora-script');
      let response = null;
      fetch(new URL(scriptName, location.href), { cache: 'no-store', mode: 'same-origin', credentials: 'same-origin' })
        .then(r => {
          response = r;
          // A redirect may not lead out of the page's folder either.
          if (!page.insideFolder(r.url)) throw new Error('redirected out of the page\'s folder, to ' + r.url);
          return r.ok ? r.arrayBuffer() : null;
        })
        .then(buf => {
          if (buf === null) {
            // A missing file is left missing: the program says so as the headless runner does.
            if (response.status !== 404) Module.zvScript.error = page.fetchFailure(null, response);
            return;
          }
          const dir = scriptPath.slice(0, scriptPath.lastIndexOf('/'));
          if (dir) FS.mkdirTree(page.cwd + '/' + dir);
          FS.writeFile(page.cwd + '/' + scriptPath, new Uint8Array(buf));
        })
        .catch(e => {
          Module.zvScript.error = page.fetchFailure(e);
        })
        .finally(() => {
          page.watchFiles();
          removeRunDependency('zelvora-script');
        });
    } else {
      page.watchFiles();
    }
  });
})();
