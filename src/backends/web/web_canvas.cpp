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

// ImageData and the GPU's textures want bytes red, green, blue, alpha: on a little-endian
// machine (WebAssembly is one) that is red in the low byte of each 32-bit pixel.
PixelFormat rgba_format() {
    PixelFormat f;
    f.rshift = 0;
    f.gshift = 8;
    f.bshift = 16;
    f.alpha = 0xFF000000u;
    return f;
}

Presenter::Settings presenter_settings(const WebScaling& scaling) {
    Presenter::Settings st;
    st.sharp = scaling.sharp;
    st.whole_multiples = scaling.whole_multiples;
    st.square_pixels = scaling.square_pixels;
    return st;
}

} // namespace

WebCanvas* web_canvas() {
    return g_canvas;
}

WebCanvas::WebCanvas(const WebScaling& scaling) : scaling_(scaling) {
    presenter_.configure(presenter_settings(scaling));
    const PixelFormat f = rgba_format();
    presenter_.set_format(f);
    picture_colours_.set_format(f);
    text_colours_.set_format(f);
    text_colours_.update(kTextColours);
    gl_colours_.set_format(f);
    gl_text_colours_.set_format(f);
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
    const int renderer = zv_page_renderer();
    // The console's prompt polls every few milliseconds and mostly finds it as it was: its cells
    // and cursor are compared before anything is drawn (unless the GPU lost what it held).
    if (!graphics) {
        const uint16_t* cells = s.text ? s.text : kBlankConsole;
        if (renderer != 2 && stage == shown_stage_ && console_shown_ && cursor_x_ == s.cursor_x &&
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
    const int kind = renderer != 0 ? 1 : 0;
    if (size.w != store_w_ || size.h != store_h_ || kind != renderer_) {
        store_w_ = size.w;
        store_h_ = size.h;
        renderer_ = kind;
        // A new size of the page (or a new shape of the display, or a new renderer): not a
        // frame's work. The GPU keeps its own picture; the 2d canvas needs the store.
        if (kind == 0) {
            store_.assign(size_t(store_w_) * size_t(store_h_), 0xFF000000u);
        } else {
            std::vector<uint32_t>().swap(store_);
        }
        zv_page_canvas(store_w_, store_h_);
        presenter_.invalidate();
        gl_valid_ = false;
    }
    if (kind) return show_gl(s, graphics, rows, renderer == 2);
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

bool WebCanvas::show_gl(const Screen& s, bool graphics, int rows, bool fresh) {
    static_assert(sizeof(Scaler::Tap) == 4, "a tap is handed over as src | w << 16");
    const uint8_t* src;
    const uint32_t* colours;
    bool colours_changed;
    if (graphics) {
        src = s.vram;
        colours_changed = gl_colours_.update(s.dac) > 0;
        colours = gl_colours_.pixels();
    } else {
        gl_console_.draw(s.text ? s.text : kBlankConsole, s.cursor_x, s.cursor_y, true);
        src = gl_console_.pixels();
        colours_changed = gl_text_colours_.update(kTextColours) > 0;
        colours = gl_text_colours_.pixels();
    }
    const int src_w = 640, src_h = graphics ? rows : 400;
    const bool whole = fresh || !gl_valid_ || src_h != gl_src_h_ || graphics == gl_text_;
    if (whole) {
        gl_frame_ =
            Presenter::place(presenter_settings(scaling_), store_w_, store_h_, src_w, src_h);
        gl_scaler_.set_geometry(src_w, src_h, gl_frame_.w, gl_frame_.h, scaling_.sharp);
        gl_src_h_ = src_h;
        gl_text_ = !graphics;
        gl_valid_ = true;
    }
    // The rows that changed since the page last had them.
    int y0 = whole ? 0 : src_h, y1 = whole ? src_h : 0;
    for (int y = 0; y < src_h; ++y) {
        const uint8_t* row = src + std::ptrdiff_t(y) * src_w;
        uint8_t* held = gl_shown_ + std::ptrdiff_t(y) * src_w;
        if (!whole && std::memcmp(row, held, size_t(src_w)) == 0) continue;
        std::memcpy(held, row, size_t(src_w));
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (y1 <= y0) y0 = y1 = 0;
    if (!whole && y0 == y1 && !colours_changed) return false;
    zv_page_gl_show(src, src_w, src_h, y0, y1, whole || colours_changed ? colours : nullptr,
                    whole ? reinterpret_cast<const uint32_t*>(gl_scaler_.x_taps()) : nullptr,
                    whole ? reinterpret_cast<const uint32_t*>(gl_scaler_.y_taps()) : nullptr,
                    gl_frame_.x, gl_frame_.y, gl_frame_.w, gl_frame_.h);
    drawn_ = store_w_ * store_h_;
    return true;
}

const uint8_t* WebCanvas::scaled(int& w, int& h) {
    w = store_w_;
    h = store_h_;
    if (!have_last_ || w <= 0 || h <= 0) return nullptr;
    if (!scaled_presenter_) {
        scaled_presenter_ = std::make_unique<Presenter>();
        scaled_presenter_->configure(presenter_settings(scaling_));
        scaled_presenter_->set_format(rgba_format());
    }
    scaled_.assign(size_t(w) * size_t(h), 0);
    scaled_presenter_->invalidate();
    Surface surf;
    surf.pixels = reinterpret_cast<uint8_t*>(scaled_.data());
    surf.w = w;
    surf.h = h;
    surf.pitch = w * 4;
    scaled_presenter_->draw(last_, surf);
    return reinterpret_cast<const uint8_t*>(scaled_.data());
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
