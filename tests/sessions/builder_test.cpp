// The tests' session builder (support/session.h) counts the frames its scripts take: every named
// spot and every command is a script the language accepts, and the frame count the builder keeps
// is the one the script's own lines add up to (each wait its frames, each click one), counted
// here from the text alone. A builder that miscounted would move every snapshot the tests take
// from it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "script.h"
#include "support/session.h"

namespace {

using zv::test::Session;

// The frames a script lets pass, read from its lines.
int frames_of(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        l >> word;
        if (word == "wait") {
            int k = 0;
            l >> k;
            n += k;
        } else if (word == "click") {
            n += 1;
        }
    }
    return n;
}

TEST(SessionBuilder, EverySpotIsAScriptWhoseLinesAddUpToItsFrameCount) {
    const struct {
        const char* what;
        Session s;
    } cases[] = {
        {"loop start", Session::at_loop_start()},
        {"menu", Session::at_menu()},
        {"simulation", Session::in_simulation()},
        {"quiz", Session::at_quiz(200)},
        {"formula sheet", Session::at_formula_sheet()},
        {"gravity entry", Session::with_gravity_entry_open()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zv::pc::Script script;
        std::string error;
        EXPECT_TRUE(zv::pc::parse_script(c.s.text(), script, error)) << error;
        EXPECT_EQ(frames_of(c.s.text()), c.s.frame()) << c.s.text();
    }
}

TEST(SessionBuilder, OpeningsAreTheKeysAndWaitsTheProgramNeeds) {
    // Enter at the prompt, then the splashes: a mode switch and two sequences of 407 and 467
    // frames; the menu takes clicks at 1000.
    EXPECT_EQ(Session::at_loop_start().text(), "press enter\nrelease enter\nwait 875\n");
    EXPECT_EQ(Session::at_menu().text(), "press enter\nrelease enter\nwait 1000\n");
    // Into the simulation: the item pressed one frame and released the next, the pointer parked
    // at the field's top right corner, 130 frames of fades.
    EXPECT_EQ(Session::in_simulation().text(), "press enter\nrelease enter\nwait 1000\n"
                                               "move 62 188\ndown left\nwait 1\nup left\nwait 1\n"
                                               "move 630 60\nwait 130\n");
}

TEST(SessionBuilder, WaitsMergeAndSnapshotsLandOnTheirFrames) {
    Session s = Session::at_menu();
    s.wait(5).wait(7).snap("a").at(s.frame() + 3).snap("b.pcx").at(0);
    EXPECT_EQ(s.text(), "press enter\nrelease enter\nwait 1012\nsnap a.pcx\nwait 3\nsnap b.pcx\n");
    EXPECT_EQ(s.frame(), 1015);

    // Every third frame kept: snaps after frames 3 and 6 of the seven.
    Session t = Session::at_prompt();
    t.snap_every(3, "f").enter().wait(7);
    EXPECT_EQ(t.text(), "press enter\nrelease enter\nwait 3\nsnap f0.pcx\nwait 3\nsnap f1.pcx\n"
                        "wait 1\n");
    EXPECT_EQ(t.shots(), 2);
    EXPECT_EQ(t.frame(), 7);
}

TEST(SessionBuilder, TheTutorialsPageSpotClicksItsIndexEntry) {
    Session s = Session::at_menu();
    const int page = s.open_page(3);
    // Page 3's entry is the third of the index, 30 rows apart from row 77.
    EXPECT_NE(s.text().find("click 320 137\n"), std::string::npos) << s.text();
    EXPECT_EQ(page, s.frame() + 65);
    EXPECT_EQ(frames_of(s.text()), s.frame());
}

} // namespace
