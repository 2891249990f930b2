// The shapes of a golden table: the words and numbers of one edition written down by hand apart
// from the program (tests/golden/golden.h the Malay, tests/english/golden_en.h the English), so
// that both editions' tables are read by the same checks. The tables themselves stay separate
// data, each copied from its own column of the translation table.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace zv::golden_types {

// One question of the bank.
struct Question {
    std::string_view text; // '~' ends a line
    std::array<std::string_view, 4> answers;
    int right;  // 0 a, 1 b, 2 c, 3 d
    int weight; // what a right answer adds to the weighted score
};

// The bank of fifteen, by number.
using Bank = std::array<Question, 15>;

// The comment shown for each weighted score from 0 to 13 (a higher score shares the last).
using Comments = std::array<std::string_view, 14>;

// The captions of tutorial pages 1 to 9, in the order they are shown.
using Captions = std::vector<std::vector<std::string_view>>;

// The 47 lines typed one after another across the menu's sphere; the empty ones are pauses.
using MenuLines = std::array<std::string_view, 47>;

// A label beside a diagram, by its key in the translation table.
struct Label {
    std::string_view key, text;
};

// The quiz's own words around the bank: the letters on the balls, the verdict of an answer, and
// the results screen's heading, pass and fail words (two leading blanks, after " %") and the
// comment's label.
struct QuizWords {
    std::array<std::string_view, 4> letters;
    std::string_view right, wrong;
    std::string_view heading, pass, fail, comment_label;
};

// The simulation's title, its readouts' labels, its buttons' captions (the start button's, and
// what it shows while the particle runs) and the prompt of the gravity entry.
struct SimWords {
    std::string_view title;
    std::array<std::string_view, 3> readouts; // velocity x, velocity y, gravity
    std::string_view start, running, reset, gravity;
    std::string_view prompt;
};

// The exit dialog's title and question.
struct DialogWords {
    std::string_view title, question;
};

// What a quiz run of one edition is held to.
struct QuizTable {
    const Bank& bank;
    const Comments& comments;
    const QuizWords& words;
};

} // namespace zv::golden_types
