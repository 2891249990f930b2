// The program's start state is one thing: a whole session run twice in one process, with
// reset_all() between the runs, shows the same frames both times. Any value that a unit leaves
// behind from the first run (a flag, a phase, a running index of an effect) shows up as a
// different frame in the second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "headless.h"
#include "main.h"
#include "pc.h"
#include "script.h"
#include "support/fake_backend.h"
#include "support/session.h"
#include "support/support.h"

namespace {

using zv::test::read_file;
using zv::test::TempDir;

constexpr int kFps = 20;
// Frames between two pictures kept from a run.
constexpr int kEvery = 5;
// Frames from the click on the tutorial to the middle of its title card's held scatter.
constexpr int kCardScatter = 200;

// A learner's visit of every activity: the tutorial's title card and first pages, the
// simulation with a drag, an arrow and the motion, the quiz with an answer, the formula sheet,
// each left through the main button, and the end through Esc.
// Every `kEvery` frames the picture is kept as snap<N>.pcx.
using namespace zv::test; // the spots the learner points at

Session snapping_session() {
    Session s = Session::at_prompt();
    s.snap_every(kEvery, "snap").enter();
    return s;
}

std::string session_script(int& shots) {
    Session s = snapping_session();
    s.wait(zv::test::kMenuReady); // the splashes
    // The tutorial: title card, page 1, page 2, back to the menu.
    s.tap(kMenuTutorial);
    s.move(kParkTutorial);
    s.wait(420);
    s.tap(kNextButton);
    s.move(kParkTutorial);
    s.wait(150);
    s.tap(kMainButton);
    s.move(kParkTutorial);
    s.wait(160);
    // The simulation: drag the ball, pull an arrow, start, and back to the menu.
    s.tap(kMenuSimulation);
    s.move(kParkField);
    s.wait(130);
    s.move(320, 200);
    s.raw("down left");
    s.wait(2);
    s.move(250, 150);
    s.wait(2);
    s.raw("up left");
    s.wait(1);
    s.move(270, 140);
    s.raw("down right");
    s.wait(2);
    s.raw("up right");
    s.tap(kStartButton);
    s.move(kParkField);
    s.wait(40);
    s.tap(kMainButton);
    s.move(kParkField);
    s.wait(160);
    // The quiz: an answer to the first question, back to the menu.
    s.tap(kMenuQuiz);
    s.move(kParkField);
    s.wait(300);
    s.tap(100, 200);
    s.move(kParkField);
    s.wait(60);
    s.tap(kMainButton);
    s.move(kParkField);
    s.wait(160);
    // The formula sheet, back to the menu, then the exit dialog's yes.
    s.tap(kMenuFormula);
    s.move(kParkField);
    s.wait(150);
    s.tap(kMainButton);
    s.move(kParkField);
    s.wait(160);
    // The tutorial once more, left with Esc while its title card is scattering: the effects'
    // running indices are then in the middle of their course.
    s.tap(kMenuTutorial);
    s.move(kParkTutorial);
    s.wait(kCardScatter);
    s.raw("press esc"); // the loop ends after this frame
    shots = s.shots();
    return s.text();
}

struct SessionRun {
    int result = -1;
    std::vector<std::string> pictures; // the kept frames, as written
};

// Runs the program in this process on the headless runner, in a fresh folder.
SessionRun run_once(const zv::pc::Script& script, int shots) {
    SessionRun r;
    TempDir dir;
    {
        zv::test::FakeBackend backend(script, kFps);
        r.result = zv::test::run_main_in(backend, dir.path());
    }
    for (int i = 0; i < shots; i++)
        r.pictures.push_back(read_file(dir.file("snap" + std::to_string(i) + ".pcx")));
    return r;
}

TEST(ResetAll, ASecondSessionAfterResetShowsTheSameFrames) {
    int shots = 0;
    const std::string text = session_script(shots);
    zv::pc::Script script;
    std::string error;
    ASSERT_TRUE(zv::pc::parse_script(text, script, error)) << error;

    zv::reset_all();
    const SessionRun a = run_once(script, shots);
    zv::reset_all();
    const SessionRun b = run_once(script, shots);
    zv::reset_all();

    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(a.pictures.size(), size_t(shots));
    ASSERT_EQ(b.pictures.size(), size_t(shots));
    int first_differing = -1, differing = 0;
    for (int i = 0; i < shots; i++) {
        ASSERT_FALSE(a.pictures[size_t(i)].empty()) << "frame " << (i + 1) * kEvery << " not kept";
        if (a.pictures[size_t(i)] != b.pictures[size_t(i)]) {
            if (first_differing < 0) first_differing = i;
            differing++;
        }
    }
    EXPECT_EQ(differing, 0) << "the second run first differs at frame "
                            << (first_differing + 1) * kEvery << " of " << shots * kEvery;
}

// The start values the program's description gives the shared flags (the menu shown, its text
// typed from its first character, the page not yet begun, everything else off), held again
// after a whole session and reset_all(). Start-up sets some of them itself, so a forgotten
// reset of these shows only here, before the program runs.
TEST(ResetAll, SharedFlagsTakeTheirStartValuesAfterASession) {
    // Into the tutorial, and Esc on its first page.
    Session s = snapping_session();
    s.wait(zv::test::kMenuReady);
    s.tap(kMenuTutorial);
    s.move(kParkTutorial);
    s.wait(420);
    s.raw("press esc");
    zv::pc::Script script;
    std::string error;
    ASSERT_TRUE(zv::pc::parse_script(s.text(), script, error)) << error;
    zv::reset_all();
    ASSERT_EQ(run_once(script, 0).result, 0);
    // The session leaves them away from their start values.
    EXPECT_EQ(zv::app.first, 0);
    EXPECT_EQ(zv::app._tamat, 1);
    EXPECT_NE(zv::app._mytutorial, 0);
    zv::reset_all();
    struct Start {
        const char* name;
        int value, start;
    };
    const Start table[] = {
        {"_options", zv::app._options, 1},
        {"_reset_text", zv::app._reset_text, 1},
        {"first", zv::app.first, 1},
        {"_tutorial", zv::app._tutorial, 0},
        {"_interaktif", zv::app._interaktif, 0},
        {"_latihan", zv::app._latihan, 0},
        {"_rumus", zv::app._rumus, 0},
        {"_goto_main", zv::handover_st._goto_main, 0},
        {"_switching", zv::handover_st._switching, 0},
        {"_newconfirm", zv::app._newconfirm, 0},
        {"_tamat", zv::app._tamat, 0},
        {"_myblend", zv::handover_st._myblend, 0},
        {"_doneswitchfadeout", zv::handover_st._doneswitchfadeout, 0},
        {"_mysel", zv::app._mysel, 0},
        {"_mytutorial", zv::app._mytutorial, 0},
        {"p", zv::app.p, 0},
        {"oldsec", zv::app.oldsec, 0},
        {"newsec", zv::app.newsec, 0},
    };
    for (const Start& t : table) EXPECT_EQ(t.value, t.start) << t.name;
}

} // namespace
