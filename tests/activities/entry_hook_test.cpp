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
#include "support/support.h"

namespace {

using zv::test::TempDir;

// The headless runner, with the entry's notices kept beside what each presented frame shows.
class Watching final : public zv::pc::Backend {
  public:
    explicit Watching(zv::pc::Script s) : inner_(std::move(s), 20) { inner_.capture_output(true); }
    void present(const zv::pc::Screen& s) override {
        // The entry's frame: its left edge, x = 20 from y = 150 to 185, one colour, not black.
        bool shown = s.vram && s.width == 640;
        if (shown) {
            const uint8_t* col = s.vram + size_t(s.frame_top) * 640 + 20;
            const uint8_t c = col[150 * 640];
            for (int y = 150; y <= 185 && shown; ++y) shown = c != 0 && col[y * 640] == c;
        }
        if (shown != told_) mismatches++;
        if (shown && !was_shown_) appeared++;
        was_shown_ = shown;
        inner_.present(s);
    }
    void refresh(const zv::pc::Screen& s) override { inner_.refresh(s); }
    void delay(const zv::pc::Screen& s, unsigned ms) override { inner_.delay(s, ms); }
    void idle(const zv::pc::Screen& s) override { inner_.idle(s); }
    int64_t clock_us() override { return inner_.clock_us(); }
    void console_output(std::string_view s) override { inner_.console_output(s); }
    void error_output(std::string_view s) override { inner_.error_output(s); }
    bool quit() override { return inner_.quit(); }
    void number_entry(bool open) override {
        notices.push_back(open);
        told_ = open;
    }

    std::vector<bool> notices;
    int mismatches = 0, appeared = 0;

  private:
    zv::pc::HeadlessBackend inner_;
    bool told_ = false, was_shown_ = false;
};

std::string click(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) +
           "\ndown left\nwait 1\nup left\nwait 1\nmove 630 60\nwait 3\n";
}
std::string key(const std::string& name) {
    return "press " + name + "\nwait 2\nrelease " + name + "\nwait 2\n";
}

TEST(NumberEntry, ThePlatformIsToldWhileTheGravityEntryIsOnTheScreen) {
    // Into the simulation; the entry opened and closed with Enter, opened again and left open
    // while the main button returns to the menu; then back and out with Esc.
    const std::string text = zv::test::enter_and_wait(1000) + click(62, 188) + "wait 130\n" +
                             click(290, 382) + "wait 20\n" + key("3") + key("enter") + "wait 20\n" +
                             click(290, 382) + "wait 20\n" + click(560, 386) + "wait 200\n" +
                             click(62, 188) + "wait 130\n" + "press esc\nwait 2\n";
    zv::pc::Script script;
    std::string error;
    ASSERT_TRUE(zv::pc::parse_script(text, script, error)) << error;

    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    zv::reset_all();
    Watching backend(std::move(script));
    zv::pc::set_backend(&backend);
    zv::pc::config() = zv::pc::Config{};
    zv::pc::config().data_dir = ZV_DATA_DIR;
    char arg0[] = "zelvora";
    char* argv[] = {arg0, nullptr};
    const int result = zv::zelvora_main(1, argv);
    zv::pc::set_backend(nullptr);
    zv::pc::config() = zv::pc::Config{};
    zv::reset_all();
    ASSERT_EQ(chdir(old), 0);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(backend.appeared, 2) << "the script should open the entry twice";
    EXPECT_EQ(backend.notices, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(backend.mismatches, 0) << "frames where the notice and the screen disagree";
}

} // namespace
