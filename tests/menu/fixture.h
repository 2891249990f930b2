// The machine of the shared fixture with the pictures the menu, the page buttons and the exit
// dialog draw replaced by plain rectangles, each of one colour of its own (60 + its catalogue
// index). The stored palette is a distinct ramp, shown at full level, so fades can be read back
// from the colour table.
#pragma once

#include "buttons.h"
#include "menu.h"
#include "support/fixture.h"

namespace zv::test {

class MenuTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) {
                _master[i][k] = static_cast<uint8_t>(1 + (i + k) % 63);
                _switch[i][k] = 0;
            }
        _set_palette(_master);
        make_picture(_img_tutor, 100, 30);
        make_picture(_img_inter, 110, 30);
        make_picture(_img_latih, 90, 30);
        make_picture(_img_rumus, 120, 30);
        make_picture(_img_tamat_off, 40, 16);
        make_picture(_img_tamat_on, 40, 16);
        make_picture(_img_pointer_arrow, 8, 12);
        make_picture(_img_main_off, 60, 20);
        make_picture(_img_main_on, 60, 20);
        make_picture(_img_back_off, 50, 22);
        make_picture(_img_back_on, 50, 22);
        make_picture(_img_next_off, 48, 22);
        make_picture(_img_next_on, 48, 22);
        make_picture(_img_dlg, 300, 110);
        make_picture(_img_yes, 24, 16);
        make_picture(_img_no, 24, 16);
    }

    // Frame f of the fade to black that begins the page change and the return to the menu:
    // entries 0..191 and 208..239 at level 64 - f of the colour table shown before it.
    static ::testing::AssertionResult faded(const palette_t shown, int f) {
        for (int i : {0, 100, 120, 191, 208, 239})
            if (dac(i) != scaled(shown, i, 64 - f))
                return ::testing::AssertionFailure() << "frame " << f << " entry " << i;
        return ::testing::AssertionSuccess();
    }
};

} // namespace zv::test
