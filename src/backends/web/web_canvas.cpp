// The page's canvas: the window's present path drawing into the canvas's backing store, and
// the pictures of the display the page asks for (tests, F10).
#include <algorithm>
#include <cstring>
#include <numeric>

#include "web_backend.h"

namespace zv::pc {

namespace {

// A blank console for a text screen that has no cells yet.
const uint16_t kBlankConsole[80 * 25] = {};

} // namespace

Rect web_canvas_size(int stage_w, int stage_h, int src_w, int src_h, const WebScaling& scaling) {
    Rect r;
    if (stage_w <= 0 || stage_h <= 0 || src_w <= 0 || src_h <= 0) return r;
    const int num = scaling.square_pixels ? src_w : 4, den = scaling.square_pixels ? src_h : 3;
    if (scaling.whole_multiples) {
        // Whole multiples of the frame fill their own rectangle exactly.
        const Rect m = place_frame(stage_w, stage_h, src_w, src_h, num, den, true);
        if (m.w % src_w == 0 && m.h % src_h == 0) {
            r.w = m.w;
            r.h = m.h;
            return r;
        }
    }
    // The largest k * (a, b), with a : b the display's shape in lowest terms: a fitted
    // rectangle of that shape comes out at exactly that size again, so the picture fills the
    // canvas to its last row and column.
    const int g = std::gcd(num, den), a = num / g, b = den / g;
    const int k = std::max(1, std::min(stage_w / a, stage_h / b));
    r.w = k * a;
    r.h = k * b;
    return r;
}

namespace {

WebCanvas* g_canvas = nullptr;

} // namespace

WebCanvas* web_canvas() {
    return g_canvas;
}

WebCanvas::WebCanvas(const WebScaling& scaling) : scaling_(scaling) {
    Presenter::Settings st;
    st.sharp = scaling.sharp;
    st.whole_multiples = scaling.whole_multiples;
    st.square_pixels = scaling.square_pixels;
    presenter_.configure(st);
    // ImageData wants bytes red, green, blue, alpha: on a little-endian machine (WebAssembly
    // is one) that is red in the low byte of each 32-bit pixel.
    PixelFormat f;
    f.rshift = 0;
    f.gshift = 8;
    f.bshift = 16;
    f.alpha = 0xFF000000u;
    presenter_.set_format(f);
    picture_colours_.set_format(f);
    text_colours_.set_format(f);
    text_colours_.update(kTextColours);
    g_canvas = this;
}

WebCanvas::~WebCanvas() {
    if (g_canvas == this) g_canvas = nullptr;
}

bool WebCanvas::show(const Screen& s) {
    drawn_ = 0;
    const bool graphics = is_graphics_mode(s.mode) && s.vram && s.dac;
    const int rows = graphics && s.height == 480 ? 480 : 400;
    if (graphics) {
        frame_top_ = s.frame_top;
        frame_rows_ = s.frame_rows;
    }
    if (s.mode != mode_ || rows != rows_) {
        mode_ = s.mode;
        rows_ = rows;
        zv_page_mode(graphics ? 1 : 0, rows);
    }
    last_ = s;
    have_last_ = true;

    // The canvas follows the stage: the page's size and zoom, and the shape of the display.
    const int stage = zv_page_stage();
    // The console's prompt polls every few milliseconds and mostly finds it as it was: its cells
    // and cursor are compared before anything is drawn.
    if (!graphics) {
        const uint16_t* cells = s.text ? s.text : kBlankConsole;
        if (stage == shown_stage_ && console_shown_ && cursor_x_ == s.cursor_x &&
            cursor_y_ == s.cursor_y && std::memcmp(cells_, cells, sizeof cells_) == 0)
            return false;
        std::memcpy(cells_, cells, sizeof cells_);
        cursor_x_ = s.cursor_x;
        cursor_y_ = s.cursor_y;
    }
    console_shown_ = !graphics;
    shown_stage_ = stage;
    const int sw = stage > 0 ? stage >> 16 : 640, sh = stage > 0 ? stage & 0xFFFF : 480;
    const Rect size = web_canvas_size(sw, sh, 640, rows, scaling_);
    if (size.w != store_w_ || size.h != store_h_) {
        store_w_ = size.w;
        store_h_ = size.h;
        // A new size of the page (or a new shape of the display): not a frame's work.
        store_.assign(size_t(store_w_) * size_t(store_h_), 0xFF000000u);
        zv_page_canvas(store_w_, store_h_);
        presenter_.invalidate();
    }
    Surface surf;
    surf.pixels = reinterpret_cast<uint8_t*>(store_.data());
    surf.w = store_w_;
    surf.h = store_h_;
    surf.pitch = store_w_ * 4;
    const int n = presenter_.draw(s, surf);
    if (n <= 0) return false;
    const Rect* r = presenter_.whole_surface() ? nullptr : presenter_.rects();
    int count = 0;
    if (!r) {
        rects_[0] = rects_[1] = 0;
        rects_[2] = store_w_;
        rects_[3] = store_h_;
        drawn_ = store_w_ * store_h_;
        count = 1;
    } else {
        for (int i = 0; i < n; ++i) {
            rects_[4 * i] = r[i].x;
            rects_[4 * i + 1] = r[i].y;
            rects_[4 * i + 2] = r[i].w;
            rects_[4 * i + 3] = r[i].h;
            drawn_ += r[i].w * r[i].h;
        }
        count = n;
    }
    zv_page_show(reinterpret_cast<const uint8_t*>(store_.data()), store_w_, store_h_, rects_,
                 count);
    return true;
}

int WebCanvas::source(const uint8_t*& src, const uint32_t*& table) {
    const Screen& s = last_;
    if (have_last_ && is_graphics_mode(s.mode) && s.vram && s.dac) {
        picture_colours_.update(s.dac);
        src = s.vram;
        table = picture_colours_.pixels();
        return s.height == 480 ? 480 : 400;
    }
    static const uint16_t kBlank[80 * 25] = {};
    console_.assign(640 * 400, 0);
    if (have_last_)
        draw_text_console(s.text ? s.text : kBlank, s.cursor_x, s.cursor_y, true, console_.data());
    src = console_.data();
    table = text_colours_.pixels();
    return 400;
}

const uint8_t* WebCanvas::picture(int& rows) {
    const uint8_t* src;
    const uint32_t* table;
    rows = source(src, table);
    picture_.assign(size_t(640) * size_t(rows), 0);
    for (size_t i = 0; i < picture_.size(); ++i) picture_[i] = table[src[i]];
    return reinterpret_cast<const uint8_t*>(picture_.data());
}

const uint8_t* WebCanvas::picture_640x480() {
    const uint8_t* src;
    const uint32_t* table;
    const int rows = source(src, table);
    picture_.assign(640 * 480, 0);
    snapshot_scaler_.set_geometry(640, rows, 640, 480, true);
    snapshot_scaler_.scale(src, 640, table, reinterpret_cast<uint8_t*>(picture_.data()), 640 * 4);
    return reinterpret_cast<const uint8_t*>(picture_.data());
}

} // namespace zv::pc
