// The emulated PC's test fixture: each test starts from a freshly reset machine with the default
// configuration and the data search every front end installs, and leaves it reset.
#pragma once

#include <gtest/gtest.h>

#include "pc.h"

namespace zv::test {

class Machine : public ::testing::Test {
  protected:
    void SetUp() override {
        zv::pc::set_backend(nullptr);
        zv::pc::config() = zv::pc::Config{};
        zv::pc::reset();
        zv::pc::install_data_search(); // as every front end does before the program starts
    }
    void TearDown() override {
        zv::pc::config() = zv::pc::Config{};
        zv::pc::reset();
    }
};

} // namespace zv::test
