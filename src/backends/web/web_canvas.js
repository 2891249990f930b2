// The canvas: its backing store is the picture in device pixels, drawn by the program's scaler;
// the element is exactly the picture, centred in the stage on whole device pixels. Also the
// program's display mode and prompt, and the hooks the tests read the display and the frames'
// times through. Part of the page's script (see web_page.js), run before the program's runtime
// starts.
(function () {
  'use strict';
  const page = Module.zvPage;
  let canvas, ctx, stage;
  let rows = 400; // display rows of the program's picture
  const stageSize = { w: 0, h: 0, ratio: 1 }; // device pixels, and device pixels per CSS pixel
  let image = null; // the ImageData over the program's store
  let gl = null; // the GPU renderer (web_gl.js), or null: the 2d context `ctx` draws

  // &render=auto (the default) takes the GPU where the browser has a hardware one; gl takes
  // WebGL2 wherever there is any (a software one too: tests and measurements); 2d never.
  const renderParam = new URLSearchParams(location.search).get('render');
  let renderChoice = renderParam === null ? 'auto' : renderParam;
  if (!['auto', 'gl', '2d'].includes(renderChoice)) {
    console.warn('zelvora: unknown &render= value \'' + renderChoice + '\' (auto, gl or 2d): auto is used');
    renderChoice = 'auto';
  }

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
  page.place = place;

  Module.zvCanvas = function (w, h) {
    if (!canvas) setup();
    canvas.width = w; // clears it; the program draws the whole picture next
    canvas.height = h;
    image = null;
    place();
  };

  Module.zvRenderer = function () {
    if (!canvas) setup();
    return gl ? gl.state() : 0;
  };

  Module.zvGlShow = function (src, srcW, srcH, y0, y1, colours, xTaps, yTaps, fx, fy, fw, fh) {
    if (!canvas) setup();
    if (gl) gl.show(src, srcW, srcH, y0, y1, colours, xTaps, yTaps, fx, fy, fw, fh);
  };

  Module.zvShow = function (ptr, w, h, rects, n) {
    if (!canvas) setup();
    if (!ctx) return;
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
    if (renderChoice === 'gl' || (renderChoice === 'auto' && Module.zvGl.hardwareAvailable())) gl = Module.zvGl.open(canvas);
    if (!gl && canvas.zvGlFailed) {
      const fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = fresh;
    }
    if (!gl) ctx = canvas.getContext('2d', { alpha: false });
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
    if (page.learner) page.listen(canvas, stage);
  }

  Module.zvMode = function (graphics, displayRows) {
    if (!canvas) setup();
    rows = displayRows;
    // The program draws its own pointer over the picture.
    canvas.classList.toggle('graphics', graphics !== 0);
    // A lesson begun at the menu (&nointro=1) has no prompt: the program runs from here.
    if (graphics !== 0) page.keepOffline();
  };
  // The display rows of the program's picture (400, or 480 in the 640x480 mode).
  page.rows = () => rows;

  Module.zvPrompt = function () {
    window.zelvoraPromptAt = performance.now();
    page.hideLoading();
    page.keepOffline();
  };

  // For the tests: the display as the canvas shows it, 640 RGBA pixels a row.
  window.zelvoraPicture = function () {
    if (!page.runtimeStarted() || typeof _zv_web_picture !== 'function') return null;
    const sp = stackSave();
    const pr = stackAlloc(4);
    const p = _zv_web_picture(pr);
    const n = HEAP32[pr >> 2];
    stackRestore(sp);
    if (!p) return null;
    return { w: 640, h: n, rgba: HEAPU8.slice(p, p + 640 * n * 4) };
  };
  // For the tests: what the canvas draws with ('gl' or '2d'), and its pixels as shown (RGBA,
  // top row first) whichever it is.
  window.zelvoraRenderer = () => (gl ? 'gl' : '2d');
  window.zelvoraCanvasPixels = function () {
    if (!canvas) return null;
    const w = canvas.width,
      h = canvas.height;
    const rgba = gl ? gl.read() : new Uint8Array(ctx.getImageData(0, 0, w, h).data.buffer);
    return { w, h, rgba };
  };
  // For the tests: what the CPU scaler draws for the display shown now, at the canvas's size.
  window.zelvoraScaled = function () {
    if (!page.runtimeStarted() || typeof _zv_web_scaled !== 'function') return null;
    const sp = stackSave();
    const pw = stackAlloc(8);
    const p = _zv_web_scaled(pw, pw + 4);
    const w = HEAP32[pw >> 2],
      h = HEAP32[(pw >> 2) + 1];
    stackRestore(sp);
    if (!p) return null;
    return { w, h, rgba: HEAPU8.slice(p, p + w * h * 4) };
  };
  // For the tests: the display rows of the program's picture.
  window.zelvoraRows = () => rows;
  // For the tests: what a key's KeyboardEvent.code sends, 0xE000 added after a 0xE0 prefix.
  window.zelvoraScanCode = code => page.withString(code, p => _zv_web_scan_code(p));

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

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setup);
  else setup();
})();
