// The documented limits of the command line, at both ends: every whole-number range that
// --help states for an option is taken at its two ends and refused one past each, as a user at a
// shell meets it (exit status 2, one line naming the value). A new option whose help states a
// range joins the test without a change here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"

namespace {

using zv::test::run_zelvora;
using zv::test::run_zelvora_raw;

struct Range {
    long lo, hi;
    bool operator==(const Range& o) const { return lo == o.lo && hi == o.hi; }
};

// The ranges "(LO..HI)" that --help gives in the text of each option, by option name. An
// option's text runs from its line "  --NAME" to the next option or the empty line after the
// last one.
std::map<std::string, Range> ranges_in_help(const std::string& help) {
    std::map<std::string, Range> out;
    const std::regex option_line("^  (--[a-z][a-z0-9-]*)");
    const std::regex range(R"(\((-?[0-9]+)\.\.(-?[0-9]+)\))");
    std::string name, text;
    auto close = [&] {
        std::smatch m;
        if (!name.empty() && std::regex_search(text, m, range))
            out[name] = Range{std::stol(m[1]), std::stol(m[2])};
        name.clear();
        text.clear();
    };
    size_t at = 0;
    while (at < help.size()) {
        const size_t nl = help.find('\n', at);
        const std::string line = help.substr(at, nl == std::string::npos ? nl : nl - at);
        at = nl == std::string::npos ? help.size() : nl + 1;
        std::smatch m;
        if (std::regex_search(line, m, option_line)) {
            close();
            name = m[1];
            text = line;
        } else if (line.empty()) {
            close();
        } else if (!name.empty()) {
            text += " " + line;
        }
    }
    close();
    return out;
}

// What a run with `args` made of the command line: taken (the program started: its first
// start-up label is on standard output) or refused with exit status 2 and one line.
struct Verdict {
    bool taken;
    bool refused;
    std::string err;
};

Verdict try_args(const std::vector<std::string>& args) {
    // An empty script: a taken command line runs the start-up to the Enter prompt and ends there
    // (or fails a start-up step the value asked for, such as no far heap at all).
    const auto r = run_zelvora(args, "");
    Verdict v;
    v.taken = r.exit_code != 2 && r.out.rfind("_get_vesa_info()   : ", 0) == 0;
    v.refused = r.exit_code == 2 && r.out.empty() &&
                std::count(r.err.begin(), r.err.end(), '\n') == 1 &&
                r.err.rfind("zelvora: ", 0) == 0;
    v.err = r.err;
    return v;
}

TEST(OptionLimits, EveryRangeInTheHelpIsTakenAtBothEndsAndRefusedOnePastThem) {
    const auto help = run_zelvora_raw({"--help"});
    ASSERT_EQ(help.exit_code, 0);
    const auto ranges = ranges_in_help(help.out);

    // The limits as the documentation promises them (README, manual page).
    const std::vector<std::pair<std::string, Range>> documented = {
        {"--fps", {1, 1000}},
        {"--xms-kb", {0, 1048576}},
        {"--far-heap-kb", {0, 900}},
    };
    for (const auto& [name, want] : documented) {
        const auto it = ranges.find(name);
        ASSERT_NE(it, ranges.end()) << name << " states no range in:\n" << help.out;
        EXPECT_TRUE(it->second == want) << name << ": " << it->second.lo << ".." << it->second.hi
                                        << ", documented " << want.lo << ".." << want.hi;
    }

    for (const auto& [name, r] : ranges) {
        for (const long v : {r.lo, r.hi}) {
            const Verdict t = try_args({name, std::to_string(v)});
            EXPECT_TRUE(t.taken) << name << " " << v << ": " << t.err;
        }
        for (const long v : {r.lo - 1, r.hi + 1}) {
            const std::string value = std::to_string(v);
            const Verdict t = try_args({name, value});
            EXPECT_TRUE(t.refused) << name << " " << v << ": " << t.err;
            EXPECT_NE(t.err.find("'" + value + "' for " + name), std::string::npos) << t.err;
        }
    }
}

TEST(OptionLimits, VesaVersionTakesEachPartFrom0To255) {
    // Its refusal says the rule: "MAJOR.MINOR, each 0..255".
    for (const char* v : {"0.0", "255.255", "0.255", "255.0"}) {
        const Verdict t = try_args({"--vesa", v});
        EXPECT_TRUE(t.taken) << v << ": " << t.err;
    }
    for (const char* v : {"256.0", "0.256", "-1.0", "0.-1"}) {
        const Verdict t = try_args({"--vesa", v});
        EXPECT_TRUE(t.refused) << v << ": " << t.err;
        EXPECT_NE(t.err.find("each 0..255"), std::string::npos) << t.err;
    }
}

} // namespace
