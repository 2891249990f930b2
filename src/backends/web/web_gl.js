// The GPU renderer of the canvas (WebGL2): the program hands over the display's palette indices,
// its 256 colours and the scaler's taps (where each canvas column and row takes its frame pixels
// from, and by what weight), and a fragment shader does the scaler's own sums for every canvas
// pixel: the colour of each frame pixel, the blend of two columns, then of two rows, each
// a * (256 - w) + b * w >> 8 per 8-bit channel in whole numbers. The picture is the 2d renderer's
// to the last bit; the main thread only uploads the rows that changed. Part of the page's script
// (see web_page.js), run before the program's runtime starts; web_canvas.js chooses between the
// two renderers.
(function () {
  'use strict';
  const kTapRow = 1024; // taps a texture row holds (textures are at least 2048 wide)

  const vertexSource = `#version 300 es
void main() {
  // One triangle over the whole canvas.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}`;

  const fragmentSource = `#version 300 es
precision highp float;
precision highp int;
precision highp usampler2D;
uniform usampler2D frame;   // palette indices, a texel each
uniform usampler2D colours; // 256 RGBA colours, 8 bits a channel
uniform usampler2D xTaps;   // per canvas column of the frame: source pixel, weight of the next
uniform usampler2D yTaps;   // the same per canvas row
uniform ivec4 place;        // the frame in the canvas: x, y from the top, width, height
uniform int canvasHeight;
out vec4 pixel;

uvec3 at(int x, int y) {
  uint i = texelFetch(frame, ivec2(x, y), 0).r;
  return texelFetch(colours, ivec2(int(i), 0), 0).rgb;
}
uvec2 tap(usampler2D taps, int i) {
  return texelFetch(taps, ivec2(i % ${kTapRow}, i / ${kTapRow}), 0).rg;
}
uvec3 mixed(uvec3 a, uvec3 b, uint w) {
  return (a * (256u - w) + b * w) >> 8u;
}
uvec3 across(uvec2 t, int y) {
  uvec3 a = at(int(t.x), y);
  return t.y == 0u ? a : mixed(a, at(int(t.x) + 1, y), t.y);
}
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  p.y = canvasHeight - 1 - p.y; // the canvas's rows from the top, as the frame's
  p -= place.xy;
  if (p.x < 0 || p.y < 0 || p.x >= place.z || p.y >= place.w) {
    pixel = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  uvec2 tx = tap(xTaps, p.x), ty = tap(yTaps, p.y);
  uvec3 c = across(tx, int(ty.x));
  if (ty.y != 0u) c = mixed(c, across(tx, int(ty.x) + 1), ty.y);
  pixel = vec4(vec3(c) / 255.0, 1.0);
}`;

  const attributes = { alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: false };

  // A renderer drawn by the CPU in the GPU's stead costs more than the 2d canvas does: the
  // page takes WebGL2 by itself only where a graphics processor runs it.
  function softwareRenderer(gl) {
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
    return /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name);
  }

  // Whether `auto` takes the GPU: a context on a canvas of its own, given back at once.
  function hardwareAvailable() {
    let gl = null;
    try {
      gl = document.createElement('canvas').getContext('webgl2', Object.assign({ failIfMajorPerformanceCaveat: true }, attributes));
    } catch (e) {
      gl = null;
    }
    if (!gl) return false;
    const ok = !softwareRenderer(gl);
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return ok;
  }

  // The renderer on `canvas`, or null where the browser has no WebGL2 (the canvas then stays
  // free for the 2d context) or cannot build the renderer (canvas.zvGlFailed: the canvas is
  // taken, and a new one must be drawn on).
  function open(canvas) {
    let gl = null;
    try {
      gl = canvas.getContext('webgl2', attributes);
    } catch (e) {
      gl = null;
    }
    if (!gl) return null;
    const r = {
      lost: false,
      fresh: true, // the context holds nothing of the program's yet
      frameRows: 0,
      place: [0, 0, 0, 0],
    };
    // What the textures hold, kept on this side too: once the program has ended nothing sends
    // it again, and a context given back after that is filled from here.
    const kept = { frame: null, w: 0, h: 0, colours: new Uint8Array(1024), haveColours: false, taps: [null, null, null, null] };
    let program = null;
    let uPlace = null,
      uHeight = null;

    function texture(unit) {
      const t = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return t;
    }
    function shader(type, source) {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS) && !gl.isContextLost())
        throw new Error('zelvora: the GPU renderer\'s shader: ' + gl.getShaderInfoLog(s));
      return s;
    }
    // Everything the context holds: made at the start and again after a loss.
    function build() {
      program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER, vertexSource));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fragmentSource));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost())
        throw new Error('zelvora: the GPU renderer\'s program: ' + gl.getProgramInfoLog(program));
      gl.useProgram(program);
      gl.bindVertexArray(gl.createVertexArray());
      for (let unit = 0; unit < 4; unit++) texture(unit);
      ['frame', 'colours', 'xTaps', 'yTaps'].forEach((name, unit) => gl.uniform1i(gl.getUniformLocation(program, name), unit));
      uPlace = gl.getUniformLocation(program, 'place');
      uHeight = gl.getUniformLocation(program, 'canvasHeight');
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      r.frameRows = 0;
      r.fresh = true;
    }
    try {
      build();
    } catch (e) {
      // A driver that cannot build the shader: the page draws with the 2d canvas instead, on a
      // canvas element of its own (this one keeps its WebGL context).
      console.warn(e.message + '; the 2d canvas draws instead');
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      canvas.zvGlFailed = true;
      return null;
    }
    canvas.addEventListener('webglcontextlost', e => {
      e.preventDefault(); // so that the browser gives it back
      r.lost = true;
    });
    canvas.addEventListener('webglcontextrestored', () => {
      r.lost = false;
      build();
      if (window.zelvoraDone && kept.frame && kept.haveColours && kept.taps[2] && kept.taps[3]) refill();
    });

    // The last picture again from what was kept, and drawn.
    function refill() {
      gl.activeTexture(gl.TEXTURE0);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8UI, kept.w, kept.h, 0, gl.RED_INTEGER, gl.UNSIGNED_BYTE, kept.frame);
      r.frameRows = kept.h;
      gl.activeTexture(gl.TEXTURE1);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8UI, 256, 1, 0, gl.RGBA_INTEGER, gl.UNSIGNED_BYTE, kept.colours);
      taps(2, kept.taps[2]);
      taps(3, kept.taps[3]);
      r.fresh = false;
      r.draw();
    }

    // The program's renderer code: 2 once after the context was made or given back.
    r.state = function () {
      if (r.fresh && !r.lost) {
        r.fresh = false;
        return 2;
      }
      return 1;
    };

    // The taps as a texture's rows (kTapRow a row).
    function tapData(ptr, n) {
      const rows = Math.max(1, Math.ceil(n / kTapRow));
      const data = new Uint16Array(kTapRow * rows * 2);
      data.set(HEAPU16.subarray(ptr >> 1, (ptr >> 1) + 2 * n));
      return data;
    }
    function taps(unit, data) {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RG16UI, kTapRow, data.length / (2 * kTapRow), 0, gl.RG_INTEGER, gl.UNSIGNED_SHORT, data);
    }

    r.draw = function () {
      if (r.lost || r.frameRows === 0) return;
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.uniform4i(uPlace, r.place[0], r.place[1], r.place[2], r.place[3]);
      gl.uniform1i(uHeight, canvas.height);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    };

    r.show = function (src, srcW, srcH, y0, y1, colours, xTaps, yTaps, fx, fy, fw, fh) {
      // Kept first, lost or not: the program sends only what changed since its last call.
      if (!kept.frame || kept.w !== srcW || kept.h !== srcH) {
        kept.frame = new Uint8Array(srcW * srcH);
        kept.w = srcW;
        kept.h = srcH;
      }
      if (y1 > y0) kept.frame.set(HEAPU8.subarray(src + y0 * srcW, src + y1 * srcW), y0 * srcW);
      if (colours) {
        kept.colours.set(HEAPU8.subarray(colours, colours + 1024));
        kept.haveColours = true;
      }
      if (xTaps) kept.taps[2] = tapData(xTaps, fw);
      if (yTaps) kept.taps[3] = tapData(yTaps, fh);
      r.place = [fx, fy, fw, fh];
      if (r.lost) return;
      if (srcH !== r.frameRows) {
        // A new shape of the display: the program sends every row with it.
        gl.activeTexture(gl.TEXTURE0);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8UI, srcW, srcH, 0, gl.RED_INTEGER, gl.UNSIGNED_BYTE, null);
        r.frameRows = srcH;
      }
      if (y1 > y0) {
        gl.activeTexture(gl.TEXTURE0);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y0, srcW, y1 - y0, gl.RED_INTEGER, gl.UNSIGNED_BYTE, HEAPU8, src + y0 * srcW);
      }
      if (colours) {
        gl.activeTexture(gl.TEXTURE1);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8UI, 256, 1, 0, gl.RGBA_INTEGER, gl.UNSIGNED_BYTE, HEAPU8, colours);
      }
      if (xTaps) taps(2, kept.taps[2]);
      if (yTaps) taps(3, kept.taps[3]);
      r.draw();
    };

    // The canvas as shown, RGBA, top row first: drawn again and read back in one go (the
    // drawing buffer is not kept once the browser has shown it).
    r.read = function () {
      const w = canvas.width,
        h = canvas.height;
      const px = new Uint8Array(w * h * 4);
      if (r.lost) return px;
      r.draw();
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
      const out = new Uint8Array(w * h * 4);
      for (let y = 0; y < h; y++) out.set(px.subarray((h - 1 - y) * w * 4, (h - y) * w * 4), y * w * 4);
      return out;
    };
    return r;
  }

  Module.zvGl = { open, hardwareAvailable };
})();
