// A learning platform's player, as the tests need one: it puts a SCORM 1.2 run-time on its
// window as `API` and frames the package's page, as Moodle's player does. The address says
// which run-time and what to frame:
//   api=scorm-again  the real run-time (scorm-again's Scorm12API); its commits are posted to
//                    ./commit, the platform's server
//   api=refusing     every call answers "false", LMSGetLastError "101"
//   api=throwing     every call throws
//   api=none         no API at all
//   sco=ADDRESS      the page to frame (relative to this one)
//   depth=N          N frames of the player's own between this window and the page
//   open=1           the page is opened in a window of its own (window.open) instead
// Every call the page makes, with its answer and the error number after it, is kept in
// window.lmsCalls.
'use strict';
(function () {
  const q = new URLSearchParams(location.search);
  const kind = q.get('api') || 'scorm-again';
  window.lmsCalls = [];
  const kCalls = ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSGetLastError',
    'LMSGetErrorString', 'LMSGetDiagnostic'];

  let api = null;
  if (kind === 'scorm-again') {
    api = new window.Scorm12API({ lmsCommitUrl: 'commit', autocommit: false, logLevel: 5 });
  } else if (kind === 'refusing') {
    api = {};
    for (const name of kCalls) api[name] = () => 'false';
    api.LMSGetValue = () => '';
    api.LMSGetLastError = () => '101';
    api.LMSGetErrorString = () => 'General exception';
  } else if (kind === 'throwing') {
    api = {};
    for (const name of kCalls) api[name] = () => { throw new Error('the platform is down'); };
  }

  if (api) {
    // Each call is recorded as the page makes it; the error number is read from the run-time
    // itself, without going through the wrapped LMSGetLastError.
    const own = {};
    for (const name of kCalls) {
      const f = api[name];
      if (typeof f !== 'function') continue;
      own[name] = f.bind(api);
      api[name] = function (...args) {
        const entry = { name, args, at: Date.now() };
        window.lmsCalls.push(entry);
        try {
          entry.result = own[name](...args);
        } catch (e) {
          entry.threw = String(e && e.message);
          throw e;
        }
        if (!/^LMSGet(LastError|ErrorString|Diagnostic)$/.test(name)) {
          try {
            entry.error = String(own.LMSGetLastError());
          } catch (e) {
            entry.error = 'threw';
          }
        }
        return entry.result;
      };
    }
    window.API = api;
  }

  // What the real run-time holds for the learner now (write-only elements included, which the
  // page itself may not read back).
  window.lmsState = () => {
    if (kind !== 'scorm-again') return null;
    const c = api.cmi.core;
    return {
      raw: c.score.raw, min: c.score.min, max: c.score.max, lesson_status: c.lesson_status,
      session_time: c._session_time, exit: c._exit,
    };
  };

  function frame(into, src, depth) {
    const f = document.createElement('iframe');
    f.id = depth === 0 ? 'sco' : 'player-' + depth;
    f.style.cssText = 'border:0;width:100%;height:100%;display:block';
    if (depth === 0) {
      f.src = src;
      f.allow = 'fullscreen';
    }
    into.appendChild(f);
    if (depth > 0) {
      const d = f.contentDocument;
      d.open();
      d.write('<!doctype html><html><body style="margin:0;height:100%"></body></html>');
      d.close();
      d.documentElement.style.height = '100%';
      frame(d.body, new URL(src, location.href).href, depth - 1);
    }
  }

  // The player leaves the page (another activity, or the course page).
  window.closeSco = () => {
    const f = document.querySelector('iframe');
    if (f) f.remove();
  };

  window.addEventListener('DOMContentLoaded', () => {
    const sco = q.get('sco');
    if (!sco) return;
    if (q.get('open') === '1') window.scoWindow = window.open(sco, 'sco');
    else frame(document.body, sco, Number(q.get('depth') || 0));
  });
})();
