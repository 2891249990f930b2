// Input: the keyboard's codes become scan codes in the program; the pointer is followed in
// display pixels wherever the canvas is scaled; touch becomes the mouse's buttons; a number pad
// stands in for the keys while the program waits for a typed number on a touch screen. Nothing
// reaches the program before its runtime has started, nor after it has ended. Part of the
// page's script (see web_page.js), run before the program's runtime starts.
(function () {
  'use strict';
  const page = Module.zvPage;
  const $ = page.$;
  let canvas = null,
    stage = null;

  function ready() {
    return typeof _zv_web_key === 'function' && page.runtimeStarted() && !window.zelvoraDone;
  }

  // Keys the browser keeps: reload, full screen and its tools.
  const browserKeys = new Set(['F5', 'F11', 'F12']);
  // Keys the program sees that also move the page's focus, so that the keyboard reaches the
  // page's own controls beside the canvas (the language switch).
  const focusKeys = new Set(['Tab']);
  // Keys that press a focused control of the page; they are its, not the program's.
  const pressKeys = new Set(['Enter', 'NumpadEnter', 'Space']);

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
    return page.withString(code, p => _zv_web_key(p, down ? 1 : 0, repeat ? 1 : 0)) !== 0;
  }

  // A control of the page's own that a key would press (not the canvas, not the pad, which
  // sends its keys itself, nor the switch's button of the edition already running, which does
  // nothing: a learner's Enter there is the program's).
  function onControl(e) {
    const t = e.target;
    if (!t || !t.closest || t === canvas || t.closest('#pad') || t.closest('[aria-pressed="true"]')) return false;
    return !!t.closest('button, a, input, select');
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
    if (down && pressKeys.has(e.code) && onControl(e)) return;
    const used = sendKey(e.code, down, e.repeat);
    if (used && !browserKeys.has(e.code) && !focusKeys.has(e.code)) e.preventDefault();
  }

  function at(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * 640) / r.width);
    const y = Math.floor(((e.clientY - r.top) * page.rows()) / r.height);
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
  const padHeld = new Map(); // pointerId -> code

  page.setPad = function setPad(show) {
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
  };

  function updatePad() {
    page.setPad(page.learner && entryOpen && !window.zelvoraDone && (touchSeen || (coarse && coarse.matches)));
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

  // Called once, by the canvas's setup, when the learner drives the program.
  page.listen = function (theCanvas, theStage) {
    canvas = theCanvas;
    stage = theStage;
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
      // The keys follow the pointer back from a control of the page (its default, which would
      // move the focus, is prevented above).
      if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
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
  };
})();
