// The fuzz targets of the data files (targets.h): the archive and its pictures into XMS, the
// background record, the font file and the sphere file, each read as start-up reads it, then
// drawn in a few frames.
#include "targets.h"

#include <vector>

#include "files.h"
#include "images.h"
#include "menu.h"
#include "mouse.h"
#include "script.h"
#include "store.h"

#include "target_machine.h"

namespace zv::fuzz {

int archive(const uint8_t* data, size_t size) {
    write_file("data.vo", data, size);
    start_machine();
    if (!_load_myobj()) {
        check_refusal("data.vo");
        release_for_fuzz(true);
        return 0;
    }
    _load_background();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    _set_palette(_master);
    // Every picture drawn whole, then half outside each edge.
    for (int i = 0; i < 53; ++i) {
        const int w = img_w(unsigned(i)), h = img_h(unsigned(i));
        _put_img(uint16_t(i), 0, 0);
        _put_img(uint16_t(i), int16_t(-w / 2), int16_t(-h / 2));
        _put_img(uint16_t(i), int16_t(640 - w / 2), int16_t(400 - h / 2));
    }
    _send_frame();
    release_for_fuzz(true);
    return 0;
}

int background(const uint8_t* data, size_t size) {
    if (size > 0 && (data[0] & 1)) {
        // The record as it is.
        write_file("data.vo", data + 1, size - 1);
    } else {
        // The short form (targets.h): the record built whole from its palettes and a pattern of
        // pixels, in the order the loader reads it.
        const uint8_t* in = size > 0 ? data + 1 : data;
        const size_t n = size > 0 ? size - 1 : 0;
        auto at = [&](size_t i) { return i < n ? in[i] : uint8_t(0); };
        std::vector<uint8_t> rec(768 + 256000 + 6 * 768);
        for (size_t i = 0; i < 768; ++i) rec[i] = at(i);
        const size_t pixels = n > kBackgroundPalettes ? n - kBackgroundPalettes : 0;
        for (size_t i = 0; i < 256000; ++i)
            rec[768 + i] = pixels ? in[kBackgroundPalettes + i % pixels] : uint8_t(0);
        for (size_t i = 0; i < 6 * 768; ++i) rec[768 + 256000 + i] = at(768 + i);
        write_file("data.vo", rec.data(), rec.size());
    }
    start_machine();
    _big_h = _reset("data.vo");
    if (_big_h == -1) broken("the scratch archive cannot be opened", nullptr);
    _cptr = 0;
    _load_background();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    // The palettes as the screens use them: loaded whole and blended at a few levels.
    _set_palette(_master);
    for (unsigned char level : {0, 1, 32, 63, 64}) {
        _blend(0, 255, level);
        _blend_sec(0, 255, level);
        _blend_3(0, 255, level);
        _blend_4(0, 255, level);
        _blend_5(0, 192, level);
        _blend_6(0, 192, level);
    }
    frames(2, nullptr);
    release_for_fuzz();
    return 0;
}

int fonts(const uint8_t* data, size_t size) {
    write_file("fonts.dat", data, size);
    start_machine();
    if (!_init_fonts()) {
        check_refusal("fonts.dat");
        release_for_fuzz();
        return 0;
    }
    if (_init_640x400() != 0) broken("video mode", nullptr);
    static const char kAll[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789,. kezelvoraan";
    for (int16_t x : {-32768, -700, -20, 0, 300, 630, 32767})
        for (int16_t y : {-32768, -16, 0, 200, 395, 32767}) _putstr(kAll, x, y);
    for (int c = 0; c < 255; ++c) _putchar(uint16_t(c), 10, 10, int16_t(c));
    _send_frame();
    release_for_fuzz();
    return 0;
}

int sphere(const uint8_t* data, size_t size) {
    write_file("sphere.dat", data, size);
    start_machine();
    if (_init_640x400() != 0) broken("video mode", nullptr);
    // As start-up reads it: one block of 800 points; a short file leaves the rest at 0.
    const int h = _reset("sphere.dat");
    if (h == -1) broken("the scratch sphere cannot be opened", nullptr);
    _blockread(h, _poly, sizeof _poly);
    _close(h);
    // Menu frames with the pointer where the bytes past the points put it, and every turn.
    fps = 80;
    const uint32_t where = take_u32(data, size, sizeof _poly);
    _mx = int16_t(where >> 16) % 640;
    _my = int16_t(where & 0xFFFF) % 400;
    frames(4, _environment_effect);
    for (int a = 0; a < 360; a += 37) {
        rotx = a;
        roty = 359 - a;
        rotz = (a * 7) % 360;
        drawpoly();
        for (int i = 0; i < 800; i += 97) {
            (void)gx(_poly[i]);
            (void)gy(_poly[i]);
        }
    }
    _send_frame();
    release_for_fuzz();
    return 0;
}

} // namespace zv::fuzz
