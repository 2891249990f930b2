// Nothing is allocated per frame. The heap is counted by this program's own malloc (forwarding
// to the C library's) and operator new, while the courseware runs inside the test on the menu, a
// tutorial page, the simulation in motion and the quiz: the count over 5,000 frames must equal
// the count over the first 1,000 of them, that is no frame allocates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app.h"
#include "harness.h"
#include "main.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
inline void counted() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns malloc; operator new is counted on its way to it.
void* operator new(std::size_t n) {
    counted();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    counted();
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
    counted();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
    counted();
    return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n) {
    counted();
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    counted();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    counted();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    counted();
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
