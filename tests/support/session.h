// A learner's session as an input script for the headless runner, built command by command with
// the frame count kept alongside, and started from named spots ("at the menu", "in the
// simulation", "on page 3", "with the gravity entry open") instead of a wait written out at
// every test. Every count here is in frames (presents): the splashes, the fades and the title
// card count frames, so a spot is the same at every simulated frame rate.
//
// Header only, so that the benchmarks can build the same sessions without GoogleTest (they never
// call run(), which needs the tests' support library).
#pragma once

#include <string>
#include <vector>

#include "support/support.h"

namespace zv::test {

// ---- The start, in frames after Enter at the prompt ----------------------------------------
// The mode switch presents one frame, the two splash sequences 407 and 467: a command after
// these frames is seen in the frame loop's first frame, when the menu begins to fade in.
constexpr int kSplashFrames = 1 + 407 + 467;
// The menu's fade-in (63 frames) and a few more: the menu stands at its full colours.
constexpr int kMenuFadedIn = kSplashFrames + 70;
// The menu takes clicks: well past the fade-in, with room for a slow start.
constexpr int kMenuReady = 1000;

// ---- Between screens ------------------------------------------------------------------------
// From the release of a click on a menu item until the activity has faded in: 64 frames of the
// menu fading out, 63 of the activity fading in, and a few more.
constexpr int kActivityEntry = 130;
// Presents from the menu's click on the tutorial to the first frame of a page or the index: 64
// frames of menu fade-out, the black frame that the last of them sends to the card at once, and
// 316 frames of title card, the dispatch running in the last of them.
constexpr int kEntryFrames = 64 + 1 + 316;
// From a click on a page button (or an index entry) to the next page's first frame: the page's
// 64 frames of fade-out and the frame of the click.
constexpr int kPageTurn = 65;
// From the click on the main button until the menu has faded back in.
constexpr int kBackToMenu = 140;

// ---- Where the learner points ----------------------------------------------------------------
struct Spot {
    int x, y;
};
// The menu's items (inside their pictures).
constexpr Spot kMenuTutorial{70, 150}, kMenuSimulation{62, 188}, kMenuQuiz{62, 227},
    kMenuFormula{62, 268};
// The page buttons (inside their hot rectangles), shared by the tutorial and the activities.
constexpr Spot kMainButton{560, 386}, kNextButton{618, 385}, kBackButton{508, 385};
// The tutorial index's entry for page n (entry i spans rows 70 + 30 i .. 84 + 30 i around x 320).
constexpr Spot index_entry(int page) {
    return {320, 70 + 30 * (page - 1) + 7};
}
// The simulation's gravity entry ("graviti") and start ("mula") buttons.
constexpr Spot kGravityButton{290, 382}, kStartButton{334, 382};
// Where the pointer rests between clicks: a corner of the tutorial that no page draws in, and
// the top right corner of the activities' field.
constexpr Spot kParkTutorial{630, 330}, kParkField{630, 60};
// The tutorial's old names for the same spots.
constexpr int kParkX = kParkTutorial.x, kParkY = kParkTutorial.y;
constexpr int kMainX = kMainButton.x, kMainY = kMainButton.y;
constexpr int kNextX = kNextButton.x, kNextY = kNextButton.y;
constexpr int kBackX = kBackButton.x, kBackY = kBackButton.y;

class Session {
  public:
    // ---- Named spots, each a fresh session from the start ----
    // At the Enter prompt, nothing pressed yet, the pointer parking in the tutorial's corner.
    // (There is no default constructor: every session says where it starts.)
    static Session at_prompt() { return Session(); }
    // Enter pressed and released at the prompt, then the splashes: the next command is seen in
    // the frame loop's first frame.
    static Session at_loop_start() { return std::move(at_prompt().enter().wait(kSplashFrames)); }
    // The menu, faded in and taking clicks.
    static Session at_menu() { return std::move(at_prompt().enter().wait(kMenuReady)); }
    // An activity entered from the menu by clicking `item` (the button down one frame, up the
    // next), with the pointer parked in the field's top right corner, `after` frames later.
    static Session in_activity(Spot item, int after = kActivityEntry) {
        Session s = at_menu();
        s.park_at(kParkField).tap(item).park().wait(after);
        return s;
    }
    static Session in_simulation(int after = kActivityEntry) {
        return in_activity(kMenuSimulation, after);
    }
    static Session at_quiz(int after = kActivityEntry) { return in_activity(kMenuQuiz, after); }
    static Session at_formula_sheet(int after = kActivityEntry) {
        return in_activity(kMenuFormula, after);
    }
    // In the simulation with the gravity entry's prompt drawn, waiting for digits.
    static Session with_gravity_entry_open() {
        Session s = in_simulation();
        s.tap(kGravityButton).park().wait(3);
        return s;
    }

    // ---- Spots reached from where the session stands ----
    // Clicks the menu's tutorial item; returns the frame of the first page or index frame.
    int enter_tutorial() {
        move(kMenuTutorial);
        wait(2);
        click(kMenuTutorial);
        return frame_ + kEntryFrames - 1;
    }
    // From the menu to page n of the tutorial through its index (page 1 read first, so that the
    // index shows); returns the frame of the page's first frame.
    int open_page(int n) {
        at(enter_tutorial() + 30);
        leave_to_menu();
        const int v = enter_tutorial();
        at(v + 60);
        click(index_entry(n));
        return frame_ + kPageTurn;
    }
    // Leaves through the main button and waits until the menu has faded back in.
    Session& leave_to_menu() {
        click(kMainButton);
        return wait(kBackToMenu);
    }

    // ---- Commands ----
    Session& enter() { return raw("press enter").raw("release enter"); }
    // n frames pass (a wait that follows another is merged into it).
    Session& wait(int n) {
        if (n <= 0) return *this;
        if (every_ > 0) {
            for (; n > 0; n--) {
                add_wait(1);
                if (++frame_ % every_ == 0)
                    raw("snap " + prefix_ + std::to_string(shots_++) + ".pcx");
            }
            return *this;
        }
        add_wait(n);
        frame_ += n;
        return *this;
    }
    // Waits until frame f (nothing when it has passed).
    Session& at(int f) { return wait(f - frame_); }
    Session& move(int x, int y) {
        return raw("move " + std::to_string(x) + " " + std::to_string(y));
    }
    Session& move(Spot p) { return move(p.x, p.y); }
    // Where park() puts the pointer from now on.
    Session& park_at(Spot p) {
        park_ = p;
        return *this;
    }
    Session& park() { return move(park_); }
    // The script's click: the button down for one frame, then the pointer goes back to its
    // corner.
    Session& click(int x, int y) {
        raw("click " + std::to_string(x) + " " + std::to_string(y));
        frame_ += 1;
        return park();
    }
    Session& click(Spot p) { return click(p.x, p.y); }
    // The left button pressed at p for one frame and released for the next, the pointer still
    // there: the simulation's buttons act on the frame after the release.
    Session& tap(Spot p) {
        move(p);
        raw("down left");
        wait(1);
        raw("up left");
        return wait(1);
    }
    Session& tap(int x, int y) { return tap(Spot{x, y}); }
    Session& press(const std::string& key) { return raw("press " + key); }
    Session& release(const std::string& key) { return raw("release " + key); }
    // A key held two frames and released two frames before the next: long enough for the
    // simulation, which reads the key code of the frame after the one in which it was seen.
    Session& key(const std::string& name) { return press(name).wait(2).release(name).wait(2); }
    // A snapshot of the frame as it stands, as NAME.pcx (or NAME when it ends in ".pcx").
    Session& snap(const std::string& name) {
        const bool pcx = name.size() >= 4 && name.compare(name.size() - 4, 4, ".pcx") == 0;
        return raw("snap " + name + (pcx ? "" : ".pcx"));
    }
    // From now on every `every` frames are snapped, as PREFIX0.pcx, PREFIX1.pcx, ...
    Session& snap_every(int every, const std::string& prefix) {
        every_ = every;
        prefix_ = prefix;
        return *this;
    }
    // Any line of the script language.
    Session& raw(const std::string& line) {
        s_ += line;
        s_ += '\n';
        last_wait_ = std::string::npos;
        return *this;
    }

    int frame() const { return frame_; }
    int shots() const { return shots_; }
    const std::string& text() const { return s_; }
    // Runs the program headless with the script and one frame more (so that a snap after the
    // last wait is taken), by default at the tutorial tests' 80 frames a second.
    RunResult run(const std::vector<std::string>& args = {"--fps", "80"}) const {
        return run_zelvora(args, s_ + "wait 1\n");
    }

  private:
    Session() = default;

    void add_wait(int n) {
        if (last_wait_ != std::string::npos) {
            pending_ += n;
            s_.resize(last_wait_);
        } else {
            pending_ = n;
            last_wait_ = s_.size();
        }
        s_ += "wait " + std::to_string(pending_) + "\n";
    }

    std::string s_;
    int frame_ = 0;
    Spot park_ = kParkTutorial;
    int every_ = 0, shots_ = 0;
    std::string prefix_;
    size_t last_wait_ = std::string::npos; // where the last line, a wait, begins
    int pending_ = 0;                      // that wait's frames
};

} // namespace zv::test
