// Cost of an F10 press's two files for the menu's frame: the PCX picture (snap.pcx) and the
// PNG copy (640x480 at 4:3), side by side, so that the PNG writer is read as a ratio to the PCX
// writer measured in the same run. The frame is the menu as the headless runner shows it after
// its start-up; both files are written to the current folder, the PNG under a name of its own.
// The PNG's size is reported beside the PCX's (the counters png_bytes and pcx_bytes).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app.h"
#include "backend.h"
#include "grafik.h"
#include "headless.h"
#include "images.h"
#include "main.h"
#include "pc.h"
#include "png_write.h"
#include "script.h"
#include "snapshot.h"
#include "support/session.h"

namespace {

struct MenuFrame {
    uint8_t picture[640 * 400];
    uint8_t dac[256][3];
};

// The menu after the start-up, both splashes and 2000 frames of its sphere and typed text.
const MenuFrame& menu_frame() {
    static MenuFrame* frame = [] {
        zv::pc::Script script;
        std::string error;
        const std::string text =
            zv::test::Session::at_prompt().enter().move(20, 390).wait(2000).text();
        if (!zv::pc::parse_script(text, script, error)) std::abort();
        zv::pc::config() = zv::pc::Config{};
        zv::pc::config().data_dir = ZV_BENCH_DATA_DIR;
        zv::reset_all();
        zv::pc::HeadlessBackend backend(script, 70);
        backend.capture_output(true);
        zv::pc::set_backend(&backend);
        char name[] = "zelvora";
        char* argv[] = {name, nullptr};
        zv::zelvora_main(1, argv);
        zv::pc::set_backend(nullptr);
        if (!backend.has_frame() || backend.frame_width() != 640 || backend.frame_rows() != 400)
            std::abort();
        auto* f = new MenuFrame;
        std::memcpy(f->picture, backend.frame(), sizeof f->picture);
        std::memcpy(f->dac, backend.frame_dac(), sizeof f->dac);
        return f;
    }();
    return *frame;
}

// A silent machine in the 640x400 mode whose virtual screen and colour table hold the menu.
void show_menu() {
    const MenuFrame& f = menu_frame();
    zv::pc::set_backend(nullptr);
    zv::pc::reset();
    zv::reset_grafik();
    if (zv::_init_640x400() != 0) std::abort();
    for (uint32_t j = 0, at = 0; j < 4; at += zv::kBankSize[j], j++)
        std::memcpy(zv::_bk[j].bk, f.picture + at, zv::kBankSize[j]);
    zv::palette_t p;
    std::memcpy(p, f.dac, sizeof p);
    zv::_set_palette(p);
}

long file_size(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 ? long(st.st_size) : -1;
}

void BM_SnapshotPcx(benchmark::State& state) {
    show_menu();
    zv::_rec = 0; // F10 held: snap.pcx only
    for (auto _ : state) zv::_snapshot();
    state.counters["pcx_bytes"] = double(file_size("snap.pcx"));
}
BENCHMARK(BM_SnapshotPcx)->Unit(benchmark::kMillisecond);

bool to_file(void* ctx, const uint8_t* bytes, size_t n) {
    return std::fwrite(bytes, 1, n, static_cast<std::FILE*>(ctx)) == n;
}

// The PNG copy of the same frame, as the snapshot makes it: the display rows, their colours,
// scaled to 640x480 and encoded into a file.
void BM_SnapshotPng(benchmark::State& state) {
    const MenuFrame& f = menu_frame();
    const char* name = "bench-snapshot.png";
    for (auto _ : state) {
        std::FILE* out = std::fopen(name, "wb");
        if (!out || !zv::pc::write_shown_png(f.picture, 640, 400, f.dac, 640, 480, to_file, out))
            std::abort();
        std::fclose(out);
    }
    state.counters["png_bytes"] = double(file_size(name));
    std::remove(name);
}
BENCHMARK(BM_SnapshotPng)->Unit(benchmark::kMillisecond);

} // namespace
