// The platform is told when the simulation's gravity entry is on the screen (a touch screen
// offers its keys then): run headless in this process, with every presented frame looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "headless.h"
#include "main.h"
#include "pc.h"
#include "script.h"
#include "support/fake_backend.h"
#include "support/session.h"
#include "support/support.h"

namespace {

using zv::test::FakeBackend;
using zv::test::Session;
using zv::test::TempDir;

// The entry's frame in a presented screen: its left edge, x = 20 from y = 150 to 185, one
// colour, not black.
bool entry_shown(const zv::pc::Screen& s) {
    bool shown = s.vram && s.width == 640;
    if (shown) {
        const uint8_t* col = s.vram + size_t(s.frame_top) * 640 + 20;
        const uint8_t c = col[150 * 640];
        for (int y = 150; y <= 185 && shown; ++y) shown = c != 0 && col[y * 640] == c;
    }
    return shown;
}

TEST(NumberEntry, ThePlatformIsToldWhileTheGravityEntryIsOnTheScreen) {
    // Into the simulation; the entry opened and closed with Enter, opened again and left open
    // while the main button returns to the menu; then back and out with Esc.
    Session s = Session::in_simulation(zv::test::kActivityEntry + 3);
    s.tap(zv::test::kGravityButton).park().wait(3 + 20).key("3").key("enter").wait(20);
    s.tap(zv::test::kGravityButton).park().wait(3 + 20);
    s.tap(zv::test::kMainButton).park().wait(3 + 200);
    s.tap(zv::test::kMenuSimulation).park().wait(3 + zv::test::kActivityEntry);
    s.press("esc").wait(2);
    zv::pc::Script script;
    std::string error;
    ASSERT_TRUE(zv::pc::parse_script(s.text(), script, error)) << error;

    // The headless runner, with the entry's notices kept beside what each presented frame shows.
    FakeBackend backend(std::move(script), 20);
    int mismatches = 0, appeared = 0;
    bool was_shown = false;
    backend.on_present = [&](const zv::pc::Screen& screen) {
        const bool shown = entry_shown(screen);
        const bool told = !backend.number_entries.empty() && backend.number_entries.back();
        if (shown != told) mismatches++;
        if (shown && !was_shown) appeared++;
        was_shown = shown;
    };
    TempDir dir;
    zv::reset_all();
    const int result = zv::test::run_main_in(backend, dir.path());
    zv::reset_all();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(appeared, 2) << "the script should open the entry twice";
    EXPECT_EQ(backend.number_entries, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(mismatches, 0) << "frames where the notice and the screen disagree";
}

} // namespace
