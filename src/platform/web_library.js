// The program's side of the page: functions the C++ backend calls. They hand over to the page's
// own script (web_page.js), which owns the canvas, the files and the end of a run.
mergeInto(LibraryManager.library, {
  zv_page_show: function (rgba, rows, y0, y1) {
    Module.zvShow(rgba, rows, y0, y1);
  },
  zv_page_mode: function (graphics) {
    Module.zvMode(graphics);
  },
  zv_page_prompt: function () {
    Module.zvPrompt();
  },
  zv_page_frame_time: function (logic, draw) {
    Module.zvFrameTime(logic, draw);
  },
  zv_page_finished: function (code, out, outLen, err, errLen) {
    Module.zvFinished(code, HEAPU8.slice(out, out + outLen), HEAPU8.slice(err, err + errLen));
  },
  zv_page_date_now: function () {
    return Date.now();
  },
});
