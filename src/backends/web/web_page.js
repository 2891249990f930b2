// The page around the program: reads the address (?script=NAME, &arg=..., &play=1, &scale=,
// &aspect=, &nointro=1, &lang=), builds the program's command line from it, shows the boxes of
// the end of a run and of every failure, and keeps the page for use without a network (service
// worker). Its other parts, each a pre-js of its own run after this one:
//   web_load.js    the downloads, their progress and their failures; a script of the address
//                  and the English pictures fetched into the file system
//   web_files.js   the files the program writes, F10's picture offered as a download
//   web_input.js   keyboard, mouse and touch as a PC's keyboard and mouse report them, and the
//                  number pad of a touch screen
//   web_canvas.js  the canvas laid out in device pixels and filled by the program, the test
//                  hooks; last, since it starts the page's listening once the page is there
// They share `Module.zvPage`, set up here. The page's own words, in the edition the address
// chose, come from web_texts.js (`zelvoraPage`), which the shell carries inline so that the
// page shows them before the program has loaded. A learning platform that launched the page is
// told of the quiz and of the end by web_lms.js.
//
// Runs before the program's runtime starts (emscripten's pre-js): `Module` is the runtime's
// object, and FS, HEAPU8 and the exported functions are in scope once it has started.
(function () {
  'use strict';
  const words = window.zelvoraPage;
  const params = new URLSearchParams(location.search);
  const scriptName = params.get('script');
  const play = scriptName !== null && params.get('play') === '1';
  Module.zvPlay = play;

  const page = {
    words,
    scriptName,
    // The learner drives the program only when no script does.
    learner: scriptName === null,
    // The folder form loads zelvora.js from beside the page; the single file carries it inline.
    folderForm: !!(document.currentScript && document.currentScript.src),
    // Where the folder form's other files lie: beside its script.
    scriptAddress: document.currentScript && document.currentScript.src ? document.currentScript.src : location.href,
    $: id => document.getElementById(id),
  };
  Module.zvPage = page;
  const $ = page.$;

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
  page.insideFolder = function insideFolder(href) {
    let url;
    try {
      url = new URL(href);
    } catch (e) {
      return false;
    }
    const folder = new URL('.', location.href);
    return url.origin === location.origin && url.pathname.startsWith(folder.pathname);
  };
  const insideFolder = page.insideFolder;

  // What went wrong with a fetch, in the words of the rest of the messages.
  page.fetchFailure = function (e, response) {
    if (response) {
      if (response.status === 404) return 'No such file or directory';
      return 'HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '');
    }
    return (
      'the request failed (' + (e && e.message ? e.message : 'no answer') +
      '): the server cannot be reached, or it refused a request from this page'
    );
  };

  // The command line: the page's own settings, the &arg= values, and the script it fetched.
  // The edition is one of the page's own names (web_texts.js matched &lang= against them), never
  // the address's text; the Malay edition is the program's default and needs no option.
  const args = [];
  // The window's options of the address reach the program only as one of the values it takes;
  // any other (a mistyped or crafted link, an empty value) is left out and said on the console,
  // as an unknown &render= is, and the picture is enlarged as by default. (&arg= is the
  // engineer's way in, the program's own command line, which the program itself checks.)
  const kOptions = [
    { name: 'scale', flag: '--scale', values: ['sharp', 'nearest', 'integer'] },
    { name: 'aspect', flag: '--aspect', values: ['4:3', 'square'] },
  ];
  for (const o of kOptions) {
    if (!params.has(o.name)) continue;
    const v = params.get(o.name);
    if (o.values.includes(v)) args.push(o.flag, v);
    else {
      const shown = JSON.stringify(v.length > 40 ? v.slice(0, 40) + '…' : v);
      console.warn('zelvora: unknown &' + o.name + '= value ' + shown + ' (' + o.values.join(', ') + '): the default is used');
    }
  }
  if (params.get('nointro') === '1') args.push('--no-intro');
  if (words.lang !== words.defaultLang) args.push('--lang', words.lang);
  args.push(...params.getAll('arg'));
  page.scriptPath = null;
  if (scriptName !== null) {
    // Kept under the name it was fetched by, relative to the program's folder, so that the
    // runner's messages name it as the headless runner names its --script.
    page.scriptPath = scriptName;
    Module.zvScript = { path: scriptName, error: scriptRefusal(scriptName) };
    Module.arguments = ['--headless', '--script', page.scriptPath].concat(args);
  } else {
    Module.arguments = args;
  }

  page.runtimeStarted = function () {
    return typeof runtimeInitialized !== 'undefined' && runtimeInitialized;
  };
  const runtimeStarted = page.runtimeStarted;

  page.withString = function (s, fn) {
    const sp = stackSave();
    const len = lengthBytesUTF8(s) + 1;
    const p = stackAlloc(len);
    stringToUTF8(s, p, len);
    const r = fn(p);
    stackRestore(sp);
    return r;
  };

  // ------------------------------------------------------------------------------------------
  // Boxes on the page: the loading's progress, the end of a run and every failure.
  function showBox(title, why, again) {
    const ended = $('ended');
    if (!ended) return;
    page.hideLoading();
    $('ended-title').textContent = title;
    $('ended-why').textContent = why || '';
    $('again').hidden = !again;
    ended.hidden = false;
    if (again) {
      $('again').onclick = () => location.reload();
      $('again').focus();
    }
  }

  page.hideLoading = function () {
    const l = $('loading');
    if (l) l.hidden = true;
  };

  const fromDisk = location.protocol === 'file:' && page.folderForm;
  const diskAdvice = () => words.text('shell.failed.why') + words.text('shell.failed.why2');

  // The end of a run: the program's exit, a failed load or an abort of the runtime.
  function finished(code, out, err) {
    if (window.zelvoraDone) return;
    window.zelvoraStdout = out;
    window.zelvoraStderr = err;
    window.zelvoraExit = code;
    window.zelvoraDone = true;
    // The learner has left: a learning platform that launched the page hears of it now.
    if (Module.zvLms) Module.zvLms.leave();
    if (page.setPad) page.setPad(false);
    document.body.classList.add(code === 0 ? 'ended' : 'failed');
    if (page.place) page.place();
    // The engineer's line (a bad &arg=, a start-up failure, a script's error), as a terminal
    // would show it.
    const why = code !== 0 && err.length ? new TextDecoder('latin1').decode(err).trim() : '';
    const end = (code === 0 ? '' : words.text('shell.ended.code') + code + ')') + '.';
    let title;
    let advice = '';
    if (scriptName !== null) title = words.text('shell.script.ended', scriptName) + end;
    else if (!runtimeStarted() && code !== 0 && fromDisk) {
      // The learner opened the folder's page from a disk: say what to open instead.
      title = words.text('shell.failed');
      advice = diskAdvice() + '\n';
    } else if (!runtimeStarted() && code !== 0) title = words.text('shell.load.failed');
    else title = words.text('shell.ended') + end;
    showBox(title, advice + why, true);
  }
  page.finished = finished;
  Module.zvFinished = finished;

  Module.onAbort = function (what) {
    console.error('zelvora: ' + what);
    finished(134, new Uint8Array(0), new TextEncoder().encode('zelvora: ' + String(what) + '\n'));
  };

  // The folder form reads its data with requests that a page opened from a disk may not make:
  // a failed download says so, and so does a load that neither comes nor fails.
  if (fromDisk) {
    setTimeout(() => {
      if (runtimeStarted() || window.zelvoraDone) return;
      showBox(words.text('shell.failed'), diskAdvice(), false);
    }, 3000);
  }

  // ------------------------------------------------------------------------------------------
  // Offline: once the program runs, the service worker keeps the page's files for the next
  // visits (only where the browser allows one: over https, or from this machine).
  let offlineAsked = false;
  page.keepOffline = function () {
    if (offlineAsked) return;
    offlineAsked = true;
    if (!page.folderForm || !page.learner || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    // Inside a learning platform the page is the platform's content, served and kept by it:
    // an offline copy of its own would outlive the platform's session and its updates.
    if (Module.zvLms && Module.zvLms.found) return;
    // A frame that forbids it (sandboxed without allow-same-origin) throws at the mere reading
    // of navigator.serviceWorker; this runs inside the program's call, which must not fail.
    let workers;
    try {
      workers = navigator.serviceWorker;
    } catch (e) {
      console.warn('zelvora: no offline copy: ' + (e && e.message ? e.message : e));
      return;
    }
    if (!workers) return;
    workers.register('sw.js').catch(e => console.warn('zelvora: no offline copy: ' + e));
  };
})();
