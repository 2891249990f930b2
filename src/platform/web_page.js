// The page around the program: reads the address (?script=NAME, &arg=..., &play=1), fetches a
// script, lays the canvas out at 4:3, turns keyboard, mouse and touch events into what a PC's
// keyboard and mouse would report, collects the files the program writes, offers F10's
// snapshot as a download and shows the end of a run.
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

  window.zelvoraFiles = {};
  window.zelvoraDone = false;
  window.zelvoraExit = undefined;
  window.zelvoraStdout = undefined;
  window.zelvoraStderr = undefined;
  window.zelvoraPromptAt = undefined;

  // The command line: the page's &arg= values, and the script the page fetched.
  const args = params.getAll('arg');
  let scriptPath = null;
  if (scriptName !== null) {
    const clean = scriptName.split('/').filter(p => p !== '' && p !== '.' && p !== '..');
    // Kept under the name it was fetched by, relative to the program's folder, so that the
    // runner's messages name it as the headless runner names its --script.
    scriptPath = clean.length ? clean.join('/') : 'script';
    Module.arguments = ['--headless', '--script', scriptPath].concat(args);
  } else {
    Module.arguments = args;
  }

  // ------------------------------------------------------------------------------------------
  // Files: every file the program writes into its folder (F10's snap.pcx, a script's snaps) is
  // kept in window.zelvoraFiles under the name the program gave it, as it is when closed.
  const cwd = '/home/web_user';

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/x-pcx' }));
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
  // renames it into place, so a half-written snap.pcx is never seen).
  function fileInPlace(name) {
    if (learner && name === 'snap.pcx' && window.zelvoraFiles[name]) {
      download(window.zelvoraFiles[name], name);
    }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.chdir(cwd);
    if (scriptPath !== null) {
      addRunDependency('zelvora-script');
      fetch(scriptName, { cache: 'no-store' })
        .then(r => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
        .then(buf => {
          const dir = scriptPath.slice(0, scriptPath.lastIndexOf('/'));
          if (dir) FS.mkdirTree(cwd + '/' + dir);
          FS.writeFile(cwd + '/' + scriptPath, new Uint8Array(buf));
        })
        .catch(e => console.error('zelvora: cannot fetch the script ' + scriptName + ': ' + e))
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
  // The canvas: 640 pixels wide, 400 or 480 rows as the display mode has, scaled by the browser
  // with crisp pixels to the largest 4:3 rectangle of the stage.
  let canvas, ctx, stage;
  const images = {};

  function layout() {
    if (!canvas) return;
    const r = stage.getBoundingClientRect();
    let w = r.width,
      h = r.height;
    if (w * 3 > h * 4) w = (h * 4) / 3;
    else h = (w * 3) / 4;
    canvas.style.width = Math.floor(w) + 'px';
    canvas.style.height = Math.floor(h) + 'px';
  }

  function setup() {
    if (canvas) return; // the program's first picture may come before the page's load event
    canvas = document.getElementById('screen');
    stage = document.getElementById('stage');
    ctx = canvas.getContext('2d', { alpha: false });
    window.addEventListener('resize', layout);
    layout();
    if (learner) listen();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setup);
  else setup();

  Module.zvShow = function (ptr, rows, y0, y1) {
    if (!canvas) setup();
    if (canvas.height !== rows) canvas.height = rows; // clears it; every row is drawn
    let img = images[rows];
    // The image's pixels are the program's own buffer; a grown memory means a new buffer.
    if (!img || img.data.buffer !== HEAPU8.buffer || img.zvPtr !== ptr) {
      img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, 640 * rows * 4), 640, rows);
      img.zvPtr = ptr;
      images[rows] = img;
    }
    ctx.putImageData(img, 0, 0, 0, y0, 640, y1 - y0);
  };

  Module.zvMode = function (graphics) {
    if (!canvas) setup();
    // The program draws its own pointer over the picture.
    canvas.classList.toggle('graphics', graphics !== 0);
  };

  Module.zvPrompt = function () {
    window.zelvoraPromptAt = performance.now();
  };

  // Time of each frame's work (logic and drawing, then the page's part: expansion and
  // putImageData), for the performance figures.
  const kFrames = 8192;
  const logicMs = new Float64Array(kFrames),
    drawMs = new Float64Array(kFrames);
  let frames = 0;
  Module.zvFrameTime = function (logic, draw) {
    logicMs[frames % kFrames] = logic;
    drawMs[frames % kFrames] = draw;
    ++frames;
  };
  window.zelvoraFrameTimes = function () {
    const n = Math.min(frames, kFrames);
    return { count: frames, logic: Array.from(logicMs.subarray(0, n)), draw: Array.from(drawMs.subarray(0, n)) };
  };

  Module.zvFinished = function (code, out, err) {
    window.zelvoraStdout = out;
    window.zelvoraStderr = err;
    window.zelvoraExit = code;
    window.zelvoraDone = true;
    if (scriptName !== null && !play) return;
    const ended = document.getElementById('ended');
    if (!ended) return;
    document.getElementById('ended-code').textContent = code === 0 ? '' : ' (kod ' + code + ')';
    // A bad &arg= or a start-up failure: the engineer's line, as a terminal would show it.
    const why = document.getElementById('ended-why');
    if (why && code !== 0 && err.length) why.textContent = new TextDecoder('latin1').decode(err).trim();
    document.body.classList.add(code === 0 ? 'ended' : 'failed');
    ended.hidden = false;
    const again = document.getElementById('again');
    again.addEventListener('click', () => location.reload());
    again.focus();
  };

  Module.onAbort = function (what) {
    console.error('zelvora: ' + what);
    Module.zvFinished(134, new Uint8Array(0), new TextEncoder().encode(String(what)));
  };

  // The folder form reads its data with requests that a page opened from a disk may not make.
  if (location.protocol === 'file:') {
    Module.monitorRunDependencies = function (left) {
      clearTimeout(Module.zvSlow);
      if (left > 0)
        Module.zvSlow = setTimeout(() => {
          const why = document.getElementById('ended-why');
          if (!why || window.zelvoraDone) return;
          document.getElementById('ended-title').textContent = 'Perisian kursus tidak dapat dimulakan.';
          why.textContent = 'Fail datanya tidak dapat dibaca dari cakera: buka zelvora-single.html, ' +
            'atau letakkan folder ini pada pelayan web.';
          document.getElementById('again').hidden = true;
          document.getElementById('ended').hidden = false;
        }, 3000);
    };
  }

  // ------------------------------------------------------------------------------------------
  // Input: the keyboard's codes become scan codes in the program; the pointer is followed in
  // display pixels wherever the canvas is scaled. Nothing reaches the program before its
  // runtime has started, nor after it has ended.
  function ready() {
    return typeof _zv_web_key === 'function' && runtimeInitialized && !window.zelvoraDone;
  }

  // Keys the browser keeps: reload, full screen and its tools.
  const browserKeys = new Set(['F5', 'F11', 'F12']);

  // Alt+Enter belongs to the page, as to the desktop's window: it toggles full screen, and the
  // program never sees it.
  function fullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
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
    const sp = stackSave();
    const len = lengthBytesUTF8(e.code) + 1;
    const p = stackAlloc(len);
    stringToUTF8(e.code, p, len);
    const used = _zv_web_key(p, down ? 1 : 0, e.repeat ? 1 : 0);
    stackRestore(sp);
    if (used && !browserKeys.has(e.code)) e.preventDefault();
  }

  function at(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * 640) / r.width);
    const y = Math.floor(((e.clientY - r.top) * canvas.height) / r.height);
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
})();
