// The learning platform (a SCORM 1.2 run-time, as Moodle and most school platforms offer one):
// when the page is launched by a platform, which puts an object named API on one of the windows
// around it, the page opens a session with it, reports the mark and verdict of every finished
// quiz run, and closes the session when the learner leaves. The program decides the mark and
// the verdict and tells the page (Module.zvQuizResult); nothing here judges an answer.
//
// Without a platform nothing happens and nothing is said. A platform that refuses a call, or
// whose call throws, gets a note on the console and never stops the courseware; when what it
// refused is the session itself or a quiz run's report, the learner is also told, under the
// picture, that the marks are not reaching the platform (a launch whose session was finished,
// as by the end of the program before "Mula semula", or by a reload of the page's frame, is
// refused a second one).
//
// Runs before the program's runtime starts (emscripten's pre-js), ahead of the page's script,
// which tells it when the program has ended (Module.zvLms.leave).
(function () {
  'use strict';

  // SCORM 1.2's discovery: the window itself, then its parents, giving up after this many steps
  // up (a platform's player puts the content a frame or two below the API); then the window that
  // opened this one, and its parents, for a platform that opens content in a new window.
  const kMaxParents = 7;

  function apiOf(win) {
    try {
      const api = win.API;
      if (api && typeof api === 'object' && typeof api.LMSInitialize === 'function') return api;
    } catch (e) {
      // A window of another origin: its API is not ours to use; go on past it.
    }
    return null;
  }

  function parentOf(win) {
    try {
      const p = win.parent;
      return p && p !== win ? p : null;
    } catch (e) {
      return null;
    }
  }

  function search(win) {
    for (let steps = 0; win && steps <= kMaxParents; steps++) {
      const api = apiOf(win);
      if (api) return api;
      win = parentOf(win);
    }
    return null;
  }

  function discover() {
    const api = search(window);
    if (api) return api;
    let opener = null;
    try {
      opener = window.opener;
    } catch (e) {
      opener = null;
    }
    return opener ? search(opener) : null;
  }

  const api = discover();
  const session = { open: false, left: false, start: 0 };
  window.zelvoraLms = { found: api !== null, open: false, notes: [] };

  function note(text) {
    const line = 'zelvora: learning platform: ' + text;
    window.zelvoraLms.notes.push(line);
    console.warn(line);
  }

  // What the platform says of its last call: its error number as a string, "0" for none.
  function lastError() {
    try {
      const e = api.LMSGetLastError();
      return e === undefined || e === null || e === '' ? '0' : String(e);
    } catch (e) {
      return '0';
    }
  }

  // The learner's notice (web_texts.js has its words in the page's edition), shown once, beside
  // any other notice of the page.
  let unsentShown = false;
  function unsent() {
    if (unsentShown) return;
    unsentShown = true;
    const show = () => {
      const notice = document.getElementById('notice');
      if (!notice || !window.zelvoraPage) return;
      const line = document.createElement('span');
      line.id = 'lms-unsent';
      line.lang = window.zelvoraPage.lang;
      line.textContent = window.zelvoraPage.text('shell.lms.unsent');
      notice.appendChild(line);
      notice.hidden = false;
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
    else show();
  }

  function errorText(code) {
    try {
      const s = api.LMSGetErrorString(code);
      return s ? ' ' + String(s) : '';
    } catch (e) {
      return '';
    }
  }

  // One call of the API, its answer checked and LMSGetLastError asked; true when the platform
  // took it. `what` names the call in a note.
  function call(name, args, what) {
    let result;
    try {
      result = api[name].apply(api, args);
    } catch (e) {
      note(what + ' failed: ' + String(e && e.message ? e.message : e));
      return false;
    }
    const code = lastError();
    const ok = String(result) === 'true' && code === '0';
    if (!ok) note(what + ' was refused (answer ' + JSON.stringify(String(result)) + ', error ' + code + errorText(code) + ')');
    return ok;
  }

  function get(element) {
    let value;
    try {
      value = api.LMSGetValue(element);
    } catch (e) {
      note('LMSGetValue("' + element + '") failed: ' + String(e && e.message ? e.message : e));
      return null;
    }
    const code = lastError();
    if (code !== '0') {
      note('LMSGetValue("' + element + '") was refused (error ' + code + errorText(code) + ')');
      return null;
    }
    return value === undefined || value === null ? '' : String(value);
  }

  function set(element, value) {
    return call('LMSSetValue', [element, value], 'LMSSetValue("' + element + '", "' + value + '")');
  }

  // CMITimespan of SCORM 1.2: HHHH:MM:SS.SS.
  function timespan(ms) {
    let cs = Math.max(0, Math.floor(ms / 10));
    const most = 9999 * 360000 + 359999;
    if (cs > most) cs = most;
    const pad = (n, w) => String(n).padStart(w, '0');
    const h = Math.floor(cs / 360000),
      m = Math.floor(cs / 6000) % 60,
      s = Math.floor(cs / 100) % 60;
    return pad(h, 4) + ':' + pad(m, 2) + ':' + pad(s, 2) + '.' + pad(cs % 100, 2);
  }

  // The BM | EN switch starts the page again in the other edition, within the same launch, and a
  // platform opens one session a launch: the page hands its session over to the next instead of
  // finishing it, and keeps the session's start, for its time, in the tab's session storage. The
  // next page takes the session over if the platform still has it open. Without that storage
  // (refused, full) the page finishes the session as it goes, and the next one says so.
  const kHandover = 'zelvora.lms.handover';
  const kHandoverMs = 60000; // a record older than this is of another visit
  function handover() {
    if (!session.open || session.left) return;
    try {
      sessionStorage.setItem(kHandover, JSON.stringify({ start: performance.timeOrigin + session.start, at: Date.now() }));
    } catch (e) {
      return;
    }
    call('LMSCommit', [''], 'LMSCommit("")');
    session.left = true;
    session.open = false;
    window.zelvoraLms.open = false;
  }
  if (window.zelvoraPage) window.zelvoraPage.beforeSwitch = handover;

  // The session the page before handed over, when there is one and the platform still has it
  // open (it answers a read without an error); the start of the session, else null.
  function handedOver() {
    let record = null;
    try {
      record = JSON.parse(sessionStorage.getItem(kHandover));
      sessionStorage.removeItem(kHandover);
    } catch (e) {
      return null;
    }
    if (!record || typeof record.start !== 'number' || typeof record.at !== 'number') return null;
    if (!(Date.now() - record.at >= 0 && Date.now() - record.at < kHandoverMs)) return null;
    try {
      api.LMSGetValue('cmi.core.lesson_status');
    } catch (e) {
      return null;
    }
    return lastError() === '0' ? record.start - performance.timeOrigin : null;
  }

  function begin() {
    if (!api) return;
    session.start = performance.now();
    const start = handedOver();
    if (start !== null) {
      session.start = start;
      session.open = true;
      window.zelvoraLms.open = true;
      return;
    }
    if (!call('LMSInitialize', [''], 'LMSInitialize("")')) {
      unsent();
      return; // every later call would be refused
    }
    session.open = true;
    window.zelvoraLms.open = true;
    // A first visit is under way until a quiz run ends it; a status an earlier visit left
    // (passed, failed) stays until the next run's verdict.
    const status = get('cmi.core.lesson_status');
    if (status === 'not attempted' || status === '') set('cmi.core.lesson_status', 'incomplete');
  }

  // The program: a quiz run ended with this mark in percent and its verdict.
  Module.zvQuizResult = function (percent, passed) {
    if (!session.open || session.left) {
      if (api) unsent();
      return;
    }
    const mark = String(Math.max(0, Math.min(100, Math.round(percent))));
    // Every call is made whatever the one before it answered: the platform keeps what it took.
    let taken = set('cmi.core.score.raw', mark);
    taken = set('cmi.core.score.min', '0') && taken;
    taken = set('cmi.core.score.max', '100') && taken;
    taken = set('cmi.core.lesson_status', passed ? 'passed' : 'failed') && taken;
    taken = call('LMSCommit', [''], 'LMSCommit("")') && taken;
    if (!taken) unsent();
  };

  // The learner leaves: the program ended (Esc, the exit dialog, a script's end), or the page
  // goes (the tab closed, the platform's player moves on). Once only.
  function leave() {
    if (!session.open || session.left) return;
    session.left = true;
    set('cmi.core.session_time', timespan(performance.now() - session.start));
    // A normal exit: the courseware keeps nothing to resume from (each visit starts at its
    // beginning), so it never asks the platform to suspend the attempt.
    set('cmi.core.exit', '');
    call('LMSFinish', [''], 'LMSFinish("")');
    session.open = false;
    window.zelvoraLms.open = false;
  }

  Module.zvLms = { found: api !== null, leave };
  window.addEventListener('pagehide', leave);
  window.addEventListener('beforeunload', leave);
  begin();
})();
