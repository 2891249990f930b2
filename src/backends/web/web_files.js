// The files the program writes into its folder (F10's snap.pcx, a script's snaps): each is kept
// in window.zelvoraFiles under the name the program gave it, as it is when closed, and the
// learner's F10 picture is offered as a download. Part of the page's script (see web_page.js),
// run before the program's runtime starts.
(function () {
  'use strict';
  const page = Module.zvPage;
  const cwd = '/home/web_user';
  page.cwd = cwd;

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
    if (page.learner && name === 'snap.pcx' && window.zelvoraFiles[name]) snapshotWritten = true;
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

  // Called once the folder holds what the page put there (a script of the address), so that
  // only the program's own writes are seen.
  page.watchFiles = function () {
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
  };
})();
