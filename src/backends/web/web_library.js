// The program's side of the page: functions the C++ backend calls. They hand over to the page's
// own script (web_page.js), which owns the canvas, the files and the end of a run.
mergeInto(LibraryManager.library, {
  zv_page_stage: function () {
    return Module.zvStage();
  },
  zv_page_canvas: function (w, h) {
    Module.zvCanvas(w, h);
  },
  zv_page_show: function (rgba, w, h, rects, n) {
    Module.zvShow(rgba, w, h, rects, n);
  },
  zv_page_renderer: function () {
    return Module.zvRenderer();
  },
  zv_page_gl_show: function (src, srcW, srcH, y0, y1, colours, xTaps, yTaps, fx, fy, fw, fh) {
    Module.zvGlShow(src, srcW, srcH, y0, y1, colours, xTaps, yTaps, fx, fy, fw, fh);
  },
  zv_page_mode: function (graphics, rows) {
    Module.zvMode(graphics, rows);
  },
  zv_page_snapshot_written: function () {
    return Module.zvSnapshotWritten();
  },
  zv_page_snapshot: function (rgba) {
    Module.zvSnapshot(HEAPU8.slice(rgba, rgba + 640 * 480 * 4));
  },
  zv_page_number_entry: function (open) {
    Module.zvNumberEntry(open);
  },
  zv_page_quiz_result: function (percent, passed) {
    Module.zvQuizResult(percent, passed);
  },
  zv_page_prompt: function () {
    Module.zvPrompt();
  },
  zv_page_frame_time: function (logic, draw, pixels) {
    Module.zvFrameTime(logic, draw, pixels);
  },
  zv_page_finished: function (code, out, outLen, err, errLen) {
    Module.zvFinished(code, HEAPU8.slice(out, out + outLen), HEAPU8.slice(err, err + errLen));
  },
  zv_page_date_now: function () {
    return Date.now();
  },
});
