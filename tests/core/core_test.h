// Shared set-up of the video and machine service tests: a machine at power-on, every unit of
// the services at its start values, and a backend that records what the display was asked to do.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "buffers.h"
#include "files.h"
#include "grafik.h"
#include "keyb.h"
#include "main.h"
#include "mouse.h"
#include "pc.h"
#include "support/fake_backend.h"
#include "support/screen.h"
#include "xms.h"

namespace zv::test {

// Counts presents, records every delay with the colour table it showed, keeps console output.
class RecordingBackend final : public FakeBackend {
  public:
    using Dac = std::array<std::array<uint8_t, 3>, 256>;

    RecordingBackend() {
        on_delay = [this](const pc::Screen& s, unsigned ms) {
            delays.push_back(ms);
            Dac d{};
            for (int i = 0; i < 256; ++i)
                for (int k = 0; k < 3; ++k) d[size_t(i)][size_t(k)] = s.dac[i][k];
            dac_at_delay.push_back(d);
        };
    }

    std::vector<unsigned> delays;
    std::vector<Dac> dac_at_delay;
};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::config() = pc::Config{};
        pc::set_backend(&backend);
        reset_all();
    }
    void TearDown() override {
        pc::set_backend(nullptr);
        pc::config() = pc::Config{};
        reset_all();
    }

    // The virtual screen's readers (support/screen.h), as members for the tests of this folder.
    static uint8_t vpixel(int x, int y) { return test::vpixel(x, y); }
    static std::vector<std::pair<int, int>> lit() { return test::lit(); }

    RecordingBackend backend;
};

} // namespace zv::test
