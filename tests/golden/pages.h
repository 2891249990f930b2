// The tutorial's pages in one edition, on the machine of the tutorial's fixture, with the real
// glyphs of fonts.dat: what both editions' caption and label tests run on.
#pragma once

#include <gtest/gtest.h>

#include "images.h"
#include "pc.h"
#include "support/support.h"
#include "tutorial/fixture.h"

namespace zv::test {

template <pc::Lang L> class EditionPages : public TutorialTest {
  protected:
    void SetUp() override {
        TutorialTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().data_dir = ZV_DATA_DIR;
        pc::config().lang = L;
        ASSERT_EQ(_init_fonts(), 1) << load_error();
    }
};

} // namespace zv::test
