// Nothing is allocated per frame. The heap is counted by this program's own malloc (forwarding
// to the C library's) and operator new, while the courseware runs inside the test on the menu, a
// tutorial page, the simulation in motion and the quiz: the count over 5,000 frames must equal
// the count over the first 1,000 of them, that is no frame allocates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app.h"
#include "harness.h"
#include "main.h"
#include "png_write.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
std::atomic<long> g_bytes{0}; // how much they asked for
inline void counted(size_t n = 0) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1);
        g_bytes.fetch_add(long(n));
    }
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns malloc; operator new is counted on its way to it.
void* operator new(std::size_t n) {
    counted(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    counted(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#else
// Every allocation of the C and C++ libraries goes through malloc and its relatives.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    counted(n);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
    counted(n * m);
    return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n) {
    counted(n);
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    counted(n);
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    counted(n);
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    counted(n);
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12; // ENOMEM
}
void free(void* p) {
    __libc_free(p);
}
}
#endif

namespace zv::rel {
namespace {

struct Screen {
    const char* name;
    int* flag;      // the mode flag of the screen, set while it runs
    int item_y;     // the menu item clicked at frame 900 (0: stay on the menu)
    bool start_sim; // click the simulation's start button once it is shown
};

const Screen kScreens[] = {
    {"Menu", &_options, 0, false},
    {"TutorialPage", &_tutorial, 146, false},
    {"SimulationRunning", &_interaktif, 188, true},
    {"Quiz", &_latihan, 227, false},
};

class NoAllocationPerFrame : public ::testing::TestWithParam<Screen> {
  protected:
    void TearDown() override {
        pc::config() = pc::Config{};
        reset_all();
    }
};

TEST_P(NoAllocationPerFrame, Over1000And5000Frames) {
    const Screen sc = GetParam();
    constexpr int64_t kClick = 900, kStart = 1400;
    LearnerBackend b;
    long at_start = 0, after_1000 = -1, after_5000 = -1;
    bool on_screen = false;
    b.on_frame = [&](int64_t f) {
        if (sc.item_y && f == kClick) {
            b.move(62, sc.item_y);
            b.buttons(1);
        }
        if (sc.item_y && f == kClick + 1) {
            b.buttons(0);
            b.move(630, 60);
        }
        if (sc.start_sim && f == kClick + 200) {
            b.move(333, 382);
            b.buttons(1);
        }
        if (sc.start_sim && f == kClick + 201) {
            b.buttons(0);
            b.move(630, 60);
        }
        if (f == kStart) {
            on_screen = *sc.flag == 1 && (sc.flag == &_options || _options == 0);
            at_start = g_allocations.load();
            g_counting = true;
        }
        if (f == kStart + 1000) after_1000 = g_allocations.load() - at_start;
        if (f == kStart + 5000) {
            after_5000 = g_allocations.load() - at_start;
            g_counting = false;
            pc::request_quit();
        }
    };
    ASSERT_EQ(run_inside(b, data_dir()), 0);
    g_counting = false;
    std::printf("%s: %ld allocations over 1,000 frames, %ld over 5,000 frames\n", sc.name,
                after_1000, after_5000);
    EXPECT_TRUE(on_screen) << "the screen was not reached";
    ASSERT_GE(after_1000, 0);
    ASSERT_GE(after_5000, 0);
    EXPECT_EQ(after_5000 - after_1000, 0);
    EXPECT_EQ(after_1000, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, NoAllocationPerFrame, ::testing::ValuesIn(kScreens),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// F10 on the menu writes snap.pcx and, at each new press, a numbered 640x480 PNG copy. After a
// first press (which may set up what the copies are made in) further presses make nothing the
// size of a picture: five presses, each held for a few frames, then released, are counted with
// the frames between. What is left to a press is the file layer's: for each of its two files
// the C library's FILE and its 4 KiB buffer, the temporary name and the full names the console
// line gives, well under 32 KiB a press; a 640x480 picture in any form is 300 KiB or more.
TEST(NoAllocationPerSnapshot, FivePressesOfF10OnTheMenuAfterTheFirst) {
    constexpr int64_t kFirst = 1300, kStart = 1400, kEvery = 60, kPresses = 5;
    constexpr uint8_t kF10 = 0x44, kRelease = 0x80;
    Folder folder;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    LearnerBackend b;
    // The backend keeps the error console's lines (one per press) in a string: given room first,
    // so that the test's own keeping is not counted as the program's.
    b.errors.reserve(size_t(1) << 16);
    long at_start = 0, count = -1, bytes = -1;
    bool on_menu = false;
    b.on_frame = [&](int64_t f) {
        const int64_t since = f - kStart;
        if (f == kFirst || (since >= 0 && since < kPresses * kEvery && since % kEvery == 0))
            b.key(kF10);
        if (f == kFirst + 3 || (since >= 0 && since < kPresses * kEvery && since % kEvery == 3))
            b.key(kF10 | kRelease);
        if (f == kStart) {
            on_menu = _options == 1;
            at_start = g_allocations.load();
            bytes = g_bytes.load();
            g_counting = true;
        }
        if (f == kStart + kPresses * kEvery) {
            g_counting = false;
            count = g_allocations.load() - at_start;
            bytes = g_bytes.load() - bytes;
            pc::request_quit();
        }
    };
    const int result = run_inside(b, data_dir());
    g_counting = false;
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(result, 0);
    std::printf("%ld allocations (%ld bytes) over %ld presses of F10\n", count, bytes,
                long(kPresses));
    EXPECT_TRUE(on_menu) << "the menu was not reached";
    // Every press wrote both files: the first press's copy and the five counted ones.
    EXPECT_TRUE(exists(folder / "snap.pcx"));
    EXPECT_TRUE(exists(folder / "snap-0006.png")) << b.errors;
    EXPECT_FALSE(exists(folder / "snap-0007.png"));
    EXPECT_GE(count, 0);
    EXPECT_LT(bytes, kPresses * 32 * 1024);
}

bool discard(void* ctx, const uint8_t*, size_t n) {
    *static_cast<size_t*>(ctx) += n;
    return true;
}

// The PNG encoder itself allocates nothing once it has made its first 640x480 copy: the menu's
// kind of picture (bands of colour, text, noise) encoded three more times.
TEST(NoAllocationPerSnapshot, PngEncoderAfterItsFirstPicture) {
    static uint8_t picture[640 * 400];
    uint32_t r = 12345;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            r = r * 1103515245u + 12345u;
            picture[y * 640 + x] =
                uint8_t(y < 200 ? y / 8 : (r >> 16) % 7 + (x % 64 < 8 ? 200 : 0));
        }
    uint8_t dac[256][3];
    for (int i = 0; i < 256; ++i) dac[i][0] = dac[i][1] = dac[i][2] = uint8_t(i % 64);
    size_t first = 0, later = 0;
    ASSERT_TRUE(pc::write_shown_png(picture, 640, 400, dac, 640, 480, discard, &first));
    const long before = g_allocations.load();
    g_counting = true;
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = pc::write_shown_png(picture, 640, 400, dac, 640, 480, discard, &later) && ok;
    g_counting = false;
    EXPECT_TRUE(ok);
    EXPECT_EQ(later, 3 * first); // the same picture each time
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// The counter itself counts: an allocation made while counting is seen.
TEST(AllocationCounter, SeesAnAllocation) {
    const long before = g_allocations.load();
    g_counting = true;
    void* volatile p = std::malloc(100);
    int* volatile q = new int(3);
    g_counting = false;
    std::free(p);
    delete q;
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_GE(g_allocations.load() - before, 1); // operator new only
#else
    EXPECT_GE(g_allocations.load() - before, 2);
#endif
}

} // namespace
} // namespace zv::rel
