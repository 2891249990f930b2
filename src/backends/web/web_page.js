// The page around the program: reads the address (?script=NAME, &arg=..., &play=1, &scale=,
// &aspect=, &nointro=1), fetches a script from the page's own folder, shows the loading's
// progress, lays the canvas out in device pixels, turns keyboard, mouse and touch events (and the
// number pad of a touch screen) into what a PC's keyboard and mouse would report, collects the
// files the program writes, offers F10's picture as a download, shows the end of a run and keeps
// the page for use without a network (service worker). A learning platform that launched the page
// is told of the quiz and of the end by web_lms.js.
//
// Runs before the program's runtime starts (emscripten's pre-js): `Module` is the runtime's
// object, and FS, HEAPU8 and the exported functions are in scope once it has started.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const scriptName = params.get('script');
  const play = scriptName !== null && params.get('play') === '1';
  // The learner drives the program only when no script does.
  const learner = scriptName === null;
  Module.zvPlay = play;
  // The folder form loads zelvora.js from beside the page; the single file carries it inline.
  const folderForm = !!(document.currentScript && document.currentScript.src);

  window.zelvoraFiles = {};
  window.zelvoraDone = false;
  window.zelvoraExit = undefined;
  window.zelvoraStdout = undefined;
  window.zelvoraStderr = undefined;
  window.zelvoraPromptAt = undefined;
  window.zelvoraSnapshots = 0;

  // Nothing in the page answers a read of the standard input: it ends at once, where
  // emscripten would otherwise ask with a dialog.
  Module.stdin = () => null;

  // ------------------------------------------------------------------------------------------
  // A script of the address is one of the page's own files: a plain relative path inside the
  // page's folder. Anything else (a scheme, an absolute path, "..", another origin) is refused,
  // so that a link cannot make the page run a script from elsewhere.
  function scriptRefusal(name) {
    const why = 'the page runs only scripts of its own folder, named by a relative path';
    if (name === '' || /[\u0000-\u001f\u007f?#]/.test(name)) return why;
    if (/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(name) || /^[\\/]/.test(name)) return why;
    let decoded;
    try {
      decoded = decodeURIComponent(name);
    } catch (e) {
      return why;
    }
    for (const form of [name, decoded]) {
      if (form.split(/[\\/]/).some(p => p === '..' || p === '')) return why;
      if (/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(form) || /^[\\/]/.test(form)) return why;
    }
    let url;
    try {
      url = new URL(name, location.href);
    } catch (e) {
      return why;
    }
    return insideFolder(url.href) ? '' : why;
  }

  // The resolved address lies in the page's folder, on the page's origin.
  function insideFolder(href) {
    let url;
    try {
      url = new URL(href);
    } catch (e) {
      return false;
    }
    const folder = new URL('.', location.href);
    return url.origin === location.origin && url.pathname.startsWith(folder.pathname);
  }

  // What went wrong with a fetch, in the words of the rest of the messages.
  function fetchFailure(e, response) {
    if (response) {
      if (response.status === 404) return 'No such file or directory';
      return 'HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '');
    }
    return (
      'the request failed (' + (e && e.message ? e.message : 'no answer') +
      '): the server cannot be reached, or it refused a request from this page'
    );
  }

  // The command line: the page's own settings, the &arg= values, and the script it fetched.
  const args = [];
  if (params.has('scale')) args.push('--scale', params.get('scale'));
  if (params.has('aspect')) args.push('--aspect', params.get('aspect'));
  if (params.get('nointro') === '1') args.push('--no-intro');
  args.push(...params.getAll('arg'));
  let scriptPath = null;
  if (scriptName !== null) {
    // Kept under the name it was fetched by, relative to the program's folder, so that the
    // runner's messages name it as the headless runner names its --script.
    scriptPath = scriptName;
    Module.zvScript = { path: scriptName, error: scriptRefusal(scriptName) };
    Module.arguments = ['--headless', '--script', scriptPath].concat(args);
  } else {
    Module.arguments = args;
  }

  // ------------------------------------------------------------------------------------------
  // Boxes on the page: the loading's progress, the end of a run and every failure.
  const $ = id => document.getElementById(id);

  function showBox(title, why, again) {
    const ended = $('ended');
    if (!ended) return;
    hideLoading();
    $('ended-title').textContent = title;
    $('ended-why').textContent = why || '';
    $('again').hidden = !again;
    ended.hidden = false;
    if (again) {
      $('again').onclick = () => location.reload();
      $('again').focus();
    }
  }

  function hideLoading() {
    const l = $('loading');
    if (l) l.hidden = true;
  }

  // The two downloads of the folder form, each by its bytes so far and in all.
  const progress = { wasm: [0, 0], data: [0, 0] };
  function showProgress() {
    const bar = $('load-bar');
    if (!bar) return;
    const loaded = progress.wasm[0] + progress.data[0],
      total = progress.wasm[1] + progress.data[1];
    const share = total > 0 ? Math.min(1, loaded / total) : 0;
    bar.value = share;
    $('load-share').textContent = Math.floor(share * 100) + '%';
    window.zelvoraLoaded = share;
  }

  function loadFailed(file, why) {
    if (window.zelvoraDone) return;
    const line = 'zelvora: cannot load \'' + file + '\': ' + why;
    console.error(line);
    finished(255, new Uint8Array(0), new TextEncoder().encode(line + '\n'));
  }

  // emscripten reports the data package's download as "Downloading data... (loaded/total)".
  Module.setStatus = function (text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m) {
      progress.data = [Number(m[1]), Number(m[2])];
      showProgress();
    }
  };

  // The WebAssembly is fetched here, with its progress, and instantiated from its bytes.
  if (folderForm) {
    Module.instantiateWasm = function (imports, done) {
      const name = 'zelvora.wasm';
      const xhr = new XMLHttpRequest();
      xhr.open('GET', typeof locateFile === 'function' ? locateFile(name) : name, true);
      xhr.responseType = 'arraybuffer';
      xhr.onprogress = e => {
        progress.wasm = [e.loaded, e.lengthComputable ? e.total : Math.max(e.loaded, 280000)];
        showProgress();
      };
      xhr.onerror = () => loadFailed(name, fetchFailure(new Error('network error')));
      xhr.onload = () => {
        if (xhr.status !== 200 && !(xhr.status === 0 && xhr.response)) {
          loadFailed(name, fetchFailure(null, { status: xhr.status, statusText: xhr.statusText }));
          return;
        }
        progress.wasm = [xhr.response.byteLength, xhr.response.byteLength];
        showProgress();
        WebAssembly.instantiate(xhr.response, imports)
          .then(r => done(r.instance, r.module))
          .catch(e => loadFailed(name, String(e && e.message ? e.message : e)));
      };
      xhr.send(null);
      return {};
    };
  }

  // The data package's loader throws from its request's handlers: "NetworkError for: URL" or
  // "STATUS : URL".
  window.addEventListener('error', e => {
    const m = String((e && e.message) || '');
    if (!/zelvora\.data/.test(m) || runtimeStarted()) return;
    const status = / : /.test(m) ? m.replace(/^(Uncaught )?(Error: )?/, '').split(' : ')[0] : '';
    loadFailed('zelvora.data', /NetworkError/.test(m) ? fetchFailure(new Error('network error')) : status || m);
  });

  // Everything has come: the program draws from now on (its prompt, or a script's frames).
  const initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    hideLoading();
    if (initialized) initialized();
  };

  function runtimeStarted() {
    return typeof runtimeInitialized !== 'undefined' && runtimeInitialized;
  }

  // ------------------------------------------------------------------------------------------
  // Files: every file the program writes into its folder (F10's snap.pcx, a script's snaps) is
  // kept in window.zelvoraFiles under the name the program gave it, as it is when closed.
  const cwd = '/home/web_user';

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  const inFolder = path => path && path.startsWith(cwd + '/');
  const nameOf = path => path.slice(cwd.length + 1);

  function fileWritten(path) {
    try {
      window.zelvoraFiles[nameOf(path)] = FS.readFile(path);
    } catch (e) {
      /* gone already */
    }
  }

  // A file has its final name (the program writes its snapshot under a temporary name and
  // renames it into place, so a half-written snap.pcx is never seen). The frame that wrote it
  // gives the learner's picture (Module.zvSnapshot), once for each press of F10.
  let snapshotWritten = false;
  function fileInPlace(name) {
    if (learner && name === 'snap.pcx' && window.zelvoraFiles[name]) snapshotWritten = true;
  }
  Module.zvSnapshotWritten = function () {
    const w = snapshotWritten;
    snapshotWritten = false;
    return w ? 1 : 0;
  };

  // The picture as the learner sees it: 4:3, 640x480, as a PNG any device opens.
  Module.zvSnapshot = function (rgba) {
    const c = document.createElement('canvas');
    c.width = 640;
    c.height = 480;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), 640, 480), 0, 0);
    ++window.zelvoraSnapshots;
    // The program's file of the same frame, for the tests.
    window.zelvoraSnapshotPcx = window.zelvoraFiles['snap.pcx'];
    c.toBlob(blob => blob && download(blob, 'snap.png'), 'image/png');
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.chdir(cwd);
    if (scriptPath !== null && !Module.zvScript.error) {
      addRunDependency('zelvora-script');
      let response = null;
      fetch(new URL(scriptName, location.href), { cache: 'no-store', mode: 'same-origin', credentials: 'same-origin' })
        .then(r => {
          response = r;
          // A redirect may not lead out of the page's folder either.
          if (!insideFolder(r.url)) throw new Error('redirected out of the page\'s folder, to ' + r.url);
          return r.ok ? r.arrayBuffer() : null;
        })
        .then(buf => {
          if (buf === null) {
            // A missing file is left missing: the program says so as the headless runner does.
            if (response.status !== 404) Module.zvScript.error = fetchFailure(null, response);
            return;
          }
          const dir = scriptPath.slice(0, scriptPath.lastIndexOf('/'));
          if (dir) FS.mkdirTree(cwd + '/' + dir);
          FS.writeFile(cwd + '/' + scriptPath, new Uint8Array(buf));
        })
        .catch(e => {
          Module.zvScript.error = fetchFailure(e);
        })
        .finally(() => {
          watchFiles();
          removeRunDependency('zelvora-script');
        });
    } else {
      watchFiles();
    }
  });

  function watchFiles() {
    const close = FS.close;
    FS.close = function (stream) {
      const path = stream.path;
      const writing = (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
      const r = close.apply(this, arguments);
      if (writing && inFolder(path)) {
        fileWritten(path);
        fileInPlace(nameOf(path));
      }
      return r;
    };
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      const src = PATH_FS.resolve(from),
        dst = PATH_FS.resolve(to);
      if (inFolder(src) && window.zelvoraFiles[nameOf(src)] !== undefined) {
        const bytes = window.zelvoraFiles[nameOf(src)];
        delete window.zelvoraFiles[nameOf(src)];
        if (inFolder(dst)) {
          window.zelvoraFiles[nameOf(dst)] = bytes;
          fileInPlace(nameOf(dst));
        }
      } else if (inFolder(dst)) {
        fileWritten(dst);
        fileInPlace(nameOf(dst));
      }
      return r;
    };
    const unlink = FS.unlink;
    FS.unlink = function (p) {
      const r = unlink.apply(this, arguments);
      const abs = PATH_FS.resolve(p);
      if (inFolder(abs)) delete window.zelvoraFiles[nameOf(abs)];
      return r;
    };
  }

  // ------------------------------------------------------------------------------------------
  // The canvas: its backing store is the picture in device pixels, drawn by the program's
  // scaler; the element is exactly the picture, centred in the stage on whole device pixels.
  let canvas, ctx, stage;
  let rows = 400; // display rows of the program's picture
  const stageSize = { w: 0, h: 0, ratio: 1 }; // device pixels, and device pixels per CSS pixel
  let image = null; // the ImageData over the program's store

  Module.zvStage = function () {
    if (!canvas) setup();
    // A change of the device pixel ratio that no event told of (some browsers send none).
    if ((window.devicePixelRatio || 1) !== stageSize.ratio) measure(null);
    return stageSize.w > 0 && stageSize.h > 0 ? (Math.min(stageSize.w, 65535) << 16) | Math.min(stageSize.h, 65535) : 0;
  };

  function place() {
    if (!canvas) return;
    let w = canvas.width,
      h = canvas.height;
    if (window.zelvoraDone && stageSize.w > 0) {
      // The program no longer draws: the last picture is fitted by the browser.
      const k = Math.min(stageSize.w / w, stageSize.h / h);
      w = Math.floor(w * k);
      h = Math.floor(h * k);
    }
    const r = stageSize.ratio;
    canvas.style.width = w / r + 'px';
    canvas.style.height = h / r + 'px';
    canvas.style.left = Math.floor((stageSize.w - w) / 2) / r + 'px';
    canvas.style.top = Math.floor((stageSize.h - h) / 2) / r + 'px';
  }

  Module.zvCanvas = function (w, h) {
    if (!canvas) setup();
    canvas.width = w; // clears it; the program draws the whole picture next
    canvas.height = h;
    image = null;
    place();
  };

  Module.zvShow = function (ptr, w, h, rects, n) {
    if (!canvas) setup();
    // The image's pixels are the program's own buffer; a grown memory means a new buffer.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.zvPtr !== ptr || image.width !== w || image.height !== h) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
      image.zvPtr = ptr;
    }
    for (let i = 0; i < n; i++) {
      const q = (rects >> 2) + 4 * i;
      ctx.putImageData(image, 0, 0, HEAP32[q], HEAP32[q + 1], HEAP32[q + 2], HEAP32[q + 3]);
    }
  };

  function measure(entry) {
    const r = stage.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    let w = Math.round(r.width * dpr),
      h = Math.round(r.height * dpr);
    // The browser's own count of the stage's device pixels, where it has one that agrees (an
    // emulated device may report CSS pixels there).
    const box = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (box && Math.abs(box.inlineSize - w) <= 1 && Math.abs(box.blockSize - h) <= 1) {
      w = box.inlineSize;
      h = box.blockSize;
    }
    stageSize.w = w;
    stageSize.h = h;
    stageSize.ratio = dpr;
    place();
  }

  function setup() {
    if (canvas) return; // the program's first picture may come before the page's load event
    canvas = document.getElementById('screen');
    stage = document.getElementById('stage');
    ctx = canvas.getContext('2d', { alpha: false });
    measure(null);
    if (typeof ResizeObserver === 'function') {
      const ro = new ResizeObserver(entries => measure(entries[entries.length - 1]));
      try {
        ro.observe(stage, { box: 'device-pixel-content-box' });
      } catch (e) {
        ro.observe(stage);
      }
    }
    // A zoom or a move to another screen changes the device pixels even where the stage keeps
    // its CSS size.
    window.addEventListener('resize', () => measure(null));
    const watchRatio = () => {
      if (!window.matchMedia) return;
      const mq = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      if (!mq.addEventListener) return;
      mq.addEventListener('change', () => {
        measure(null);
        watchRatio();
      }, { once: true });
    };
    watchRatio();
    if (learner) listen();
  }
  Module.zvMode = function (graphics, displayRows) {
    if (!canvas) setup();
    rows = displayRows;
    // The program draws its own pointer over the picture.
    canvas.classList.toggle('graphics', graphics !== 0);
    // A lesson begun at the menu (&nointro=1) has no prompt: the program runs from here.
    if (graphics !== 0) keepOffline();
  };

  Module.zvPrompt = function () {
    window.zelvoraPromptAt = performance.now();
    hideLoading();
    keepOffline();
  };

  // For the tests: the display as the canvas shows it, 640 RGBA pixels a row.
  window.zelvoraPicture = function () {
    if (!runtimeStarted() || typeof _zv_web_picture !== 'function') return null;
    const sp = stackSave();
    const pr = stackAlloc(4);
    const p = _zv_web_picture(pr);
    const n = HEAP32[pr >> 2];
    stackRestore(sp);
    if (!p) return null;
    return { w: 640, h: n, rgba: HEAPU8.slice(p, p + 640 * n * 4) };
  };
  // For the tests: the display rows of the program's picture (400, or 480 in the 640x480 mode).
  window.zelvoraRows = () => rows;
  // For the tests: what a key's KeyboardEvent.code sends, 0xE000 added after a 0xE0 prefix.
  window.zelvoraScanCode = code => withString(code, p => _zv_web_scan_code(p));

  function withString(s, fn) {
    const sp = stackSave();
    const len = lengthBytesUTF8(s) + 1;
    const p = stackAlloc(len);
    stringToUTF8(s, p, len);
    const r = fn(p);
    stackRestore(sp);
    return r;
  }

  // Time of each frame's work (logic and drawing, then the page's part: scaling and
  // putImageData) and the canvas pixels handed over, for the performance figures.
  const kFrames = 8192;
  const logicMs = new Float64Array(kFrames),
    drawMs = new Float64Array(kFrames),
    pixels = new Float64Array(kFrames);
  let frames = 0;
  Module.zvFrameTime = function (logic, draw, n) {
    logicMs[frames % kFrames] = logic;
    drawMs[frames % kFrames] = draw;
    pixels[frames % kFrames] = n;
    ++frames;
  };
  window.zelvoraFrameTimes = function () {
    const n = Math.min(frames, kFrames);
    return {
      count: frames,
      logic: Array.from(logicMs.subarray(0, n)),
      draw: Array.from(drawMs.subarray(0, n)),
      pixels: Array.from(pixels.subarray(0, n)),
    };
  };

  function finished(code, out, err) {
    if (window.zelvoraDone) return;
    window.zelvoraStdout = out;
    window.zelvoraStderr = err;
    window.zelvoraExit = code;
    window.zelvoraDone = true;
    // The learner has left: a learning platform that launched the page hears of it now.
    if (Module.zvLms) Module.zvLms.leave();
    setPad(false);
    document.body.classList.add(code === 0 ? 'ended' : 'failed');
    place();
    // The engineer's line (a bad &arg=, a start-up failure, a script's error), as a terminal
    // would show it.
    const why = code !== 0 && err.length ? new TextDecoder('latin1').decode(err).trim() : '';
    let title;
    if (scriptName !== null) title = 'Skrip \u2018' + scriptName + '\u2019 tamat' + (code === 0 ? '.' : ' (kod ' + code + ').');
    else if (!runtimeStarted() && code !== 0) title = 'Perisian kursus tidak dapat dimuatkan.';
    else title = 'Perisian kursus telah ditutup' + (code === 0 ? '.' : ' (kod ' + code + ').');
    showBox(title, why, true);
  }
  Module.zvFinished = finished;

  Module.onAbort = function (what) {
    console.error('zelvora: ' + what);
    finished(134, new Uint8Array(0), new TextEncoder().encode('zelvora: ' + String(what) + '\n'));
  };

  // The folder form reads its data with requests that a page opened from a disk may not make.
  if (location.protocol === 'file:' && folderForm) {
    setTimeout(() => {
      if (runtimeStarted() || window.zelvoraDone) return;
      showBox(
        'Perisian kursus tidak dapat dimulakan.',
        'Fail datanya tidak dapat dibaca dari cakera: buka zelvora-single.html, atau letakkan folder ini pada pelayan web.',
        false,
      );
    }, 3000);
  }

  // ------------------------------------------------------------------------------------------
  // Offline: once the program runs, the service worker keeps the page's files for the next
  // visits (only where the browser allows one: over https, or from this machine).
  let offlineAsked = false;
  function keepOffline() {
    if (offlineAsked) return;
    offlineAsked = true;
    if (!folderForm || !learner || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    // Inside a learning platform the page is the platform's content, served and kept by it:
    // an offline copy of its own would outlive the platform's session and its updates.
    if (Module.zvLms && Module.zvLms.found) return;
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('zelvora: no offline copy: ' + e));
  }

  // ------------------------------------------------------------------------------------------
  // Input: the keyboard's codes become scan codes in the program; the pointer is followed in
  // display pixels wherever the canvas is scaled. Nothing reaches the program before its
  // runtime has started, nor after it has ended.
  function ready() {
    return typeof _zv_web_key === 'function' && runtimeStarted() && !window.zelvoraDone;
  }

  // Keys the browser keeps: reload, full screen and its tools.
  const browserKeys = new Set(['F5', 'F11', 'F12']);

  // Alt+Enter belongs to the page, as to the desktop's window: it toggles full screen, and the
  // program never sees it.
  function fullScreen() {
    const main = $('main') || stage;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (main.requestFullscreen) main.requestFullscreen().catch(() => {});
  }

  // A key's press or release, from the keyboard or the pad. Returns whether it is a PC key.
  function sendKey(code, down, repeat) {
    if (!ready()) return false;
    return withString(code, p => _zv_web_key(p, down ? 1 : 0, repeat ? 1 : 0)) !== 0;
  }

  function key(e, down) {
    if (!ready() || !e.code) return;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      if (down && !e.repeat) fullScreen();
      e.preventDefault();
      return;
    }
    // Shortcuts of the browser and the system go to them; a release always reaches the program,
    // so that no key stays down in it.
    if (down && (e.ctrlKey || e.metaKey || e.altKey)) return;
    const used = sendKey(e.code, down, e.repeat);
    if (used && !browserKeys.has(e.code)) e.preventDefault();
  }

  function at(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * 640) / r.width);
    const y = Math.floor(((e.clientY - r.top) * rows) / r.height);
    return [x, y];
  }

  function pointer(e) {
    if (!ready()) return;
    const [x, y] = at(e);
    _zv_web_pointer(x, y);
  }

  let buttons = 0;
  function setButtons(b) {
    if (!ready() || b === buttons) return;
    buttons = b;
    _zv_web_buttons(b);
  }

  // Touch: a tap is a left click where it lands; a drag with one finger is a left drag; a long
  // press, or a second finger, holds the right button (the simulation's velocity arrow) and the
  // first finger drags it.
  const kLongPressMs = 500;
  const kDragPx = 8;
  const touch = { first: null, count: 0, state: 'none', x0: 0, y0: 0, timer: 0 };

  function touchDown(e) {
    ++touch.count;
    if (touch.count === 1) {
      touch.first = e.pointerId;
      touch.state = 'pending';
      touch.x0 = e.clientX;
      touch.y0 = e.clientY;
      pointer(e);
      touch.timer = setTimeout(() => {
        if (touch.state !== 'pending') return;
        touch.state = 'right';
        setButtons(2);
      }, kLongPressMs);
    } else if (touch.state === 'pending') {
      clearTimeout(touch.timer);
      touch.state = 'right';
      setButtons(2);
    }
  }

  function touchMove(e) {
    if (e.pointerId !== touch.first) return;
    if (touch.state === 'pending') {
      if (Math.hypot(e.clientX - touch.x0, e.clientY - touch.y0) < kDragPx) return;
      clearTimeout(touch.timer);
      touch.state = 'left';
      setButtons(1); // pressed where the finger came down, then dragged
    }
    if (touch.state === 'left' || touch.state === 'right') pointer(e);
  }

  function touchUp(e) {
    touch.count = Math.max(0, touch.count - 1);
    if (touch.state === 'pending' && e.pointerId === touch.first) {
      clearTimeout(touch.timer);
      setButtons(1); // a tap: the latch keeps the press for the frame after it
      setButtons(0);
      touch.state = 'done';
    } else if (touch.state === 'left' || touch.state === 'right') {
      setButtons(0);
      touch.state = 'done';
    }
    if (touch.count === 0) {
      touch.state = 'none';
      touch.first = null;
    }
  }

  // ------------------------------------------------------------------------------------------
  // The number pad: while the program waits for a typed number on a device that has shown a
  // touch (or whose pointer is a finger), a key of the pad is pressed and released as the real
  // key is. It sits beside or below the canvas, never over it.
  let entryOpen = false;
  let touchSeen = false;
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;

  function setPad(show) {
    const pad = $('pad');
    if (!pad) return;
    const want = !!show;
    if (pad.hidden === !want) return;
    pad.hidden = !want;
    document.body.classList.toggle('pad', want);
    if (!want) {
      // A key of the pad still held goes up with it.
      for (const id of Array.from(padHeld.keys())) {
        const code = padHeld.get(id);
        padHeld.delete(id);
        sendKey(code, false, false);
      }
    }
  }
  const padHeld = new Map(); // pointerId -> code

  function updatePad() {
    setPad(learner && entryOpen && !window.zelvoraDone && (touchSeen || (coarse && coarse.matches)));
  }

  Module.zvNumberEntry = function (open) {
    entryOpen = open !== 0;
    updatePad();
  };

  function listenPad() {
    const pad = $('pad');
    if (!pad) return;
    for (const b of pad.querySelectorAll('button[data-key]')) {
      const code = b.dataset.key;
      b.addEventListener('pointerdown', e => {
        e.preventDefault(); // no focus, no double-tap zoom, no click after it
        b.setPointerCapture(e.pointerId);
        padHeld.set(e.pointerId, code);
        b.classList.add('down');
        sendKey(code, true, false);
      });
      const up = e => {
        if (!padHeld.has(e.pointerId)) return;
        padHeld.delete(e.pointerId);
        b.classList.remove('down');
        sendKey(code, false, false);
      };
      b.addEventListener('pointerup', up);
      b.addEventListener('pointercancel', up);
      // A press without a pointer (assistive technology, a keyboard on a focused button).
      b.addEventListener('click', e => {
        if (e.detail !== 0) return;
        sendKey(code, true, false);
        sendKey(code, false, false);
      });
      b.addEventListener('contextmenu', e => e.preventDefault());
    }
  }

  function listen() {
    window.addEventListener('keydown', e => key(e, true));
    window.addEventListener('keyup', e => key(e, false));
    const releaseAll = () => {
      if (!ready()) return;
      _zv_web_release_all();
      buttons = 0;
    };
    window.addEventListener('blur', releaseAll);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) releaseAll();
    });
    const sawTouch = () => {
      if (touchSeen) return;
      touchSeen = true;
      updatePad();
    };
    window.addEventListener('touchstart', sawTouch, { capture: true, passive: true });
    window.addEventListener('pointerdown', e => e.pointerType === 'touch' && sawTouch(), { capture: true, passive: true });
    if (coarse && coarse.addEventListener) coarse.addEventListener('change', updatePad);
    listenPad();
    canvas.addEventListener('contextmenu', e => e.preventDefault());
    canvas.addEventListener('pointerdown', e => {
      e.preventDefault();
      canvas.setPointerCapture(e.pointerId);
      if (e.pointerType === 'touch') return touchDown(e);
      pointer(e);
      setButtons(e.buttons & 7);
    });
    canvas.addEventListener('pointermove', e => {
      if (e.pointerType === 'touch') return touchMove(e);
      pointer(e);
      setButtons(e.buttons & 7); // a second button pressed while one is down comes as a move
    });
    const up = e => {
      if (e.pointerType === 'touch') return touchUp(e);
      pointer(e);
      setButtons(e.buttons & 7);
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setup);
  else setup();
})();
