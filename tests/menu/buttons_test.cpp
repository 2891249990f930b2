// The page buttons, the page change and the exit dialog, one call at a time.
#include <array>
#include <vector>

#include "fixture.h"
#include "fonts.h"

namespace {

using namespace zv;
using zv::test::MenuTest;
using zv::test::Rect;

struct Button {
    const char* name;
    void (*run)(int);
    const unsigned char* off;
    const unsigned char* on;
    int x, y;
    int dead_left, dead_right; // columns of the picture's span that do not react
};

void main_button(int) {
    _main_button();
}

const Button kButtons[3] = {
    {"main", main_button, &_img_main_off, &_img_main_on, 541, 377, 0, 0},
    {"back", _back_button, &_img_back_off, &_img_back_on, 500, 375, 0, 15},
    {"next", _next_button, &_img_next_off, &_img_next_on, 590, 375, 15, 0},
};

// Did the click of button b ask for something?
bool asked(const Button& b) {
    return b.run == main_button ? _goto_main == 1 : _switching == 1;
}
void clear_requests() {
    _goto_main = _switching = 0, _topage = 0;
}

TEST_F(MenuTest, ButtonsReactInsideTheirHotRectangles) {
    for (const Button& b : kButtons) {
        const int w = _objlist[*b.off].x, h = _objlist[*b.off].y;
        const int x1 = b.x + b.dead_left, x2 = b.x + w - b.dead_right;
        const struct {
            int x, y, in;
        } cases[] = {
            {x1, b.y, 1},
            {x2, b.y + h, 1},
            {x1 - 1, b.y, 0},
            {x2 + 1, b.y, 0},
            {x1, b.y - 1, 0},
            {x2, b.y + h + 1, 0},
            {(x1 + x2) / 2, b.y + h / 2, 1},
        };
        for (const auto& c : cases) {
            clear_requests();
            pointer(c.x, c.y, 1);
            b.run(7);
            EXPECT_EQ(asked(b), c.in == 1) << b.name << " at " << c.x << "," << c.y;
            if (b.run != main_button && c.in) {
                EXPECT_EQ(_topage, 7) << b.name;
            }
        }
    }
}

TEST_F(MenuTest, PageButtonsLeaveOutTheColumnsFacingEachOther) {
    // The back button's last 15 columns and the next button's first 15 do not react, however
    // the two pictures lie.
    const int bw = _objlist[_img_back_off].x;
    for (int x = 500 + bw - 14; x <= 500 + bw; ++x) {
        clear_requests();
        pointer(x, 380, 1);
        _back_button(3);
        EXPECT_EQ(_switching, 0) << x;
    }
    for (int x = 590; x < 605; ++x) {
        clear_requests();
        pointer(x, 380, 1);
        _next_button(3);
        EXPECT_EQ(_switching, 0) << x;
    }
}

TEST_F(MenuTest, LitPictureFollowsThePointerOneFrameLate) {
    for (const Button& b : kButtons) {
        // Two frames over the button, then two away from it.
        const struct {
            bool over;
            bool lit; // the lit picture is drawn
            const char* when;
        } frames[] = {{true, false, "first frame over it"},
                      {true, true, "second frame over it"},
                      {false, true, "first frame away"},
                      {false, false, "second frame away"}};
        for (const auto& f : frames) {
            pointer(f.over ? b.x + 20 : 0, f.over ? b.y + 5 : 0, 0);
            _flush_virtual(0);
            b.run(2);
            EXPECT_TRUE(plain_at(f.lit ? *b.on : *b.off, b.x, b.y)) << b.name << ": " << f.when;
            EXPECT_TRUE(find_img(f.lit ? *b.off : *b.on).empty()) << b.name << ": " << f.when;
        }
    }
}

TEST_F(MenuTest, ButtonsHideButReactWhileTheMenuFadesBackIn) {
    _doneswitchfadeout = 1;
    for (const Button& b : kButtons) {
        clear_requests();
        _flush_virtual(0);
        pointer(b.x + 20, b.y + 5, 1);
        b.run(4);
        b.run(4);
        EXPECT_TRUE(find_img(*b.off).empty()) << b.name;
        EXPECT_TRUE(find_img(*b.on).empty()) << b.name;
        EXPECT_TRUE(asked(b)) << b.name;
    }
}

TEST_F(MenuTest, ButtonsOnlyTakeTheLeftButtonAndNeverCrossTransitions) {
    for (const Button& b : kButtons)
        for (int mb : {2, 3}) {
            clear_requests();
            pointer(b.x + 20, b.y + 5, mb);
            b.run(4);
            EXPECT_FALSE(asked(b)) << b.name << " buttons " << mb;
        }
    // During a page change the main button does nothing; during the return to the menu the
    // page buttons do nothing.
    pointer(541 + 20, 377 + 5, 1);
    _switching = 1;
    _goto_main = 0;
    _main_button();
    EXPECT_EQ(_goto_main, 0);
    _switching = 0;
    _goto_main = 1;
    _topage = 9;
    pointer(500 + 5, 380, 1);
    _back_button(4);
    pointer(590 + 20, 380, 1);
    _next_button(4);
    EXPECT_EQ(_switching, 0);
    EXPECT_EQ(_topage, 9);
}

TEST_F(MenuTest, PageChangeTakes65Frames) {
    _switching = 1;
    _inpage = 2;
    _topage = 3;
    _mypageblend = 50;
    _reset_gtext = 0;
    _resettext = 0;
    app.first = 0;
    for (int& m : _myk) m = 1;
    const auto keep_low = dac(200), keep_high = dac(250);
    palette_t shown;
    _get_palette(shown);
    for (int f = 1; f <= 64; ++f) {
        _switching_to_page();
        ASSERT_TRUE(faded(shown, f));
        ASSERT_EQ(_inpage, 2);
        ASSERT_EQ(_switching, 1);
        ASSERT_EQ(_myk[4], 1);
    }
    _switching_to_page();
    EXPECT_EQ(_switching, 0);
    EXPECT_EQ(_inpage, 3);
    EXPECT_EQ(_mypageblend, 0);
    EXPECT_EQ(_reset_gtext, 1);
    EXPECT_EQ(_resettext, 1);
    EXPECT_EQ(app.first, 1);
    for (int m : _myk) EXPECT_EQ(m, 0);
    // The captions' colours come back at once; the page's stay black for the page to fade in.
    for (int i : {208, 220, 239}) EXPECT_EQ(dac(i), scaled(_master, i, 64)) << i;
    for (int i : {0, 120, 191}) EXPECT_EQ(dac(i), (std::array<uint8_t, 3>{0, 0, 0})) << i;
    EXPECT_EQ(dac(200), keep_low);
    EXPECT_EQ(dac(250), keep_high);

    // The next change fades from the colours then shown.
    _set_palette(_master);
    _switching = 1;
    _switching_to_page();
    EXPECT_EQ(dac(120), scaled(_master, 120, 63));
}

TEST_F(MenuTest, ClearMykResetsThePageState) {
    for (int& m : _myk) m = 3;
    _resettext = 0;
    app.first = 0;
    _clear_myk();
    for (int m : _myk) EXPECT_EQ(m, 0);
    EXPECT_EQ(_resettext, 1);
    EXPECT_EQ(app.first, 1);
}

// The dialog as the frame loop runs it; returns its result and records where the panel stood.
struct DialogFrame {
    int r;
    int panel_x; // -1 when none of it is on the screen
    bool yes, no;
};

class DialogTest : public MenuTest {
  protected:
    DialogFrame frame() {
        _flush_virtual(0);
        const int r = _confirm("keluar", "adakah anda pasti untuk keluar?");
        const Rect p = find_img(_img_dlg);
        return {r, p.empty() ? -1 : p.x0, !find_img(_img_yes).empty(), !find_img(_img_no).empty()};
    }
    // Runs the slide-in; the pointer stays wherever it is.
    std::vector<int> slide_in() {
        std::vector<int> xs;
        for (int i = 0; i < 42; ++i) {
            const DialogFrame f = frame();
            EXPECT_EQ(f.r, 0);
            EXPECT_FALSE(f.yes || f.no) << "buttons during the slide-in";
            xs.push_back(f.panel_x);
        }
        return xs;
    }
    std::vector<int> slide_out(int& result) {
        std::vector<int> xs;
        result = -1;
        for (int i = 0; i < 30 && _newconfirm; ++i) {
            const DialogFrame f = frame();
            xs.push_back(f.panel_x);
            result = f.r;
        }
        return xs;
    }
    void SetUp() override {
        MenuTest::SetUp();
        _newconfirm = 1;
    }
    static constexpr int kYesX = 200 + 224, kNoX = 200 + 256, kButtonsY = 213;
};

TEST_F(DialogTest, SlidesInOver42FramesThenStandsAt200) {
    pointer(kYesX + 2, kButtonsY + 2, 1); // held over yes all along: no effect until open
    const std::vector<int> xs = slide_in();
    const std::vector<int> expected = {-1,  585, 537, 495, 459, 427, 399, 375, 354, 335, 319,
                                       305, 292, 281, 271, 263, 256, 249, 243, 238, 234, 230,
                                       227, 224, 221, 219, 217, 215, 214, 213, 212, 211, 210,
                                       209, 208, 207, 206, 205, 204, 203, 202, 201};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(_newconfirm, 1);
    // The title and the question in the 5x5 font, drawn with the panel.
    EXPECT_FALSE(find(255).empty());
    EXPECT_FALSE(find(230).empty());
    const Rect title = find(255);
    EXPECT_GE(title.x0, 201 + 15);
    EXPECT_GE(title.y0, 146);
    EXPECT_LE(title.y1, 150);
}

TEST_F(DialogTest, YesSlidesOutOver21FramesAndReturns1) {
    pointer(0, 0, 0);
    slide_in();
    DialogFrame open = frame();
    EXPECT_EQ(open.panel_x, 200);
    EXPECT_FALSE(open.yes || open.no);
    pointer(kYesX, kButtonsY, 0);
    open = frame();
    EXPECT_TRUE(open.yes); // lit while the pointer is over it
    EXPECT_FALSE(open.no);
    EXPECT_EQ(_newconfirm, 1);
    pointer(kYesX + 24, kButtonsY + 16, 1); // the corner beyond the picture still counts
    EXPECT_EQ(frame().r, 0);
    pointer(0, 0, 0);
    int r = -1;
    const std::vector<int> xs = slide_out(r);
    const std::vector<int> expected = {200, 310, 392, 454, 500, 535, 561, 580, 595, 606, 614,
                                       620, 625, 628, 631, 633, 634, 635, 636, 637, -1};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(_newconfirm, 0);
}

TEST_F(DialogTest, NoReturns0AndWinsWhenBothAreUnderThePointer) {
    // A yes picture wide enough to reach under the no button.
    make_picture(_img_yes, 60, 16);
    pointer(0, 0, 0);
    slide_in();
    pointer(kNoX + 3, kButtonsY + 3, 1);
    const DialogFrame f = frame();
    EXPECT_TRUE(f.yes);
    EXPECT_TRUE(f.no);
    pointer(0, 0, 0);
    int r = -1;
    EXPECT_EQ(slide_out(r).size(), 21u);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(_newconfirm, 0);
}

TEST_F(DialogTest, OnlyTheLeftButtonAloneAnswers) {
    pointer(0, 0, 0);
    slide_in();
    for (int mb : {2, 3}) {
        pointer(kYesX + 3, kButtonsY + 3, mb);
        EXPECT_EQ(frame().panel_x, 200);
        pointer(kNoX + 3, kButtonsY + 3, mb);
        EXPECT_EQ(frame().panel_x, 200);
    }
    pointer(0, 0, 0);
    EXPECT_EQ(frame().panel_x, 200) << "still open";
}

TEST_F(DialogTest, StartsAgainFromTheRightEdgeAndKeepsTheLastAnswer) {
    pointer(0, 0, 0);
    slide_in();
    pointer(kYesX + 3, kButtonsY + 3, 1);
    frame();
    pointer(0, 0, 0);
    int r = -1;
    slide_out(r);
    ASSERT_EQ(r, 1);
    // Opened again: from x 640, buttons inert until it stands.
    _newconfirm = 1;
    pointer(kNoX + 3, kButtonsY + 3, 1);
    const std::vector<int> xs = slide_in();
    EXPECT_EQ(xs[0], -1);
    EXPECT_EQ(xs[1], 585);
    pointer(kNoX + 3, kButtonsY + 3, 1);
    frame();
    pointer(0, 0, 0);
    slide_out(r);
    EXPECT_EQ(r, 0);
}

TEST_F(DialogTest, ResetEndsAnOpenDialog) {
    pointer(0, 0, 0);
    slide_in();
    frame();
    reset_buttons();
    _newconfirm = 1;
    EXPECT_EQ(frame().panel_x, -1); // from the right edge again
    EXPECT_EQ(frame().panel_x, 585);
}

} // namespace
