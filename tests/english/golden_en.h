// The English edition's words, copied from the translation table
// (docs/english.md, its English column), apart from the program: what the learner reads on every
// screen, keyed as the table keys it. The tests hold what the program draws with --lang en to
// these copies; the quiz's right answers and weights are those of the table beside the bank.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "support/golden_types.h"

namespace zv::golden_en {

using golden_types::Label;
using golden_types::Question;

// The captions of tutorial pages 1 to 9, in the order they are shown.
inline const golden_types::Captions kCaptions = {
    // page 1
    {"Gravitation is the force of attraction that a body exerts",
     "This force can act on another body", "One aim of studying gravitation is....",
     "to find the magnitude of this force.", "The force is given by the equation below..."},
    // page 2
    {"Every body has its own gravitational field strength",
     "Gravitational field strength is the gravitational force per unit mass",
     "This field pulls on other bodies and makes them move",
     "The equation for gravitational field strength is...",
     "It is gravity that explains why objects fall",
     "At the surface of our Earth, g is 9.81 N per kg"},
    // page 3
    {"In fact, the value of g always changes with distance",
     "From the equation, the greater the distance, the smaller g is",
     "The value of g at R2 is always smaller than at R",
     "But inside the body, g is given as follows",
     "On a graph, the value of g for the body looks like this",
     "From the graph we can say that g is zero at the centre of the body"},
    // page 4
    {"A gravitational field exerts a force on other bodies",
     "A gravitational field is able to do work and...", "...move another body.",
     "Gravitational potential is the work to bring a unit mass from infinity",
     "At infinity the potential is zero because there is no field there",
     "The gravitational potential energy of a body is as follows",
     "The gravitational potential, in turn, is"},
    // page 5
    {"The graph of g against r is...", "The graph of V against r for a mass M is..."},
    // page 6
    {"For an object to escape from a body...", "...it needs a launch velocity large enough to...",
     "...reach infinity.", "The escape velocity is the minimum velocity needed.",
     "The escape velocity is given as follows."},
    // page 7
    {"A black hole is a star that has died and collapsed...",
     "...until its density has become extremely high.",
     "The radius of a black hole is found by setting its escape velocity...",
     "...equal to the speed of light."},
    // page 8
    {"Satellite motion is like the Moon going round the Earth.",
     "The formulae for satellite motion are given below..."},
    // page 9
    {"The Third Law of Kepler is shown below...",
     "The table shows the constant for the planets of the Solar System"},
};

// The end page's closing line: 44 full stops, then the words.
constexpr std::string_view kEndLine =
    "............................................end of the GRAVITATION chapter";

// The 47 lines typed across the menu's sphere; the empty ones are pauses.
inline constexpr golden_types::MenuLines kMenuLines = {
    "gravitation, semester 1",
    "introducing the topic of gravitation to students",
    "complete with short, animated notes",
    "a 'simple' but attractive presentation",
    "backed up by a simulation and 'challenging' questions",
    "making learning fun for students",
    "a system that is easy to master and to use",
    "all of it packed into one small system",
    "- gravitation version 1.0 -",
    "enjoy using this system :)",
    "---------------------------",
    "",
    "",
    "",
    "this system was built as a compulsory course project",
    "it was a course project, and it simply had to be done",
    "we really love programming and playing games",
    "so we built it like a game: stars, waves and a sphere",
    "every effect is drawn by hand, pixel by pixel",
    "we hope it teaches as much as it was fun to write",
    "disclaimer: we take no responsibility for any",
    "damage caused by using this system",
    "use it at your own risk :)",
    "",
    "",
    "sometimes we wish we were somewhere else",
    "far from the exam halls and the timetables",
    "out where the stars in this program are real",
    "maybe one day we will get there",
    "until then we keep on learning our own way",
    "the best lessons are the ones you find yourself",
    "a classroom can show you the door",
    "but you have to walk through it on your own",
    "so read these notes, then go and look further",
    "question everything, even this program",
    "",
    "",
    "are you still reading all this?",
    "sorry if all of this is too long",
    "please forgive all its shortcomings",
    "that is all from us",
    "thank you and goodbye",
    "- the zelvora team -",
    "a.k.a. the blue diskette crew",
    "no web site: everything is on this diskette",
    "",
    "",
};

// The labels beside the diagrams, by key.
inline constexpr std::array<Label, 18> kLabels = {{
    {"page1.label.body", "m1: body"},
    {"page1.label.field", "gravity field"},
    {"page1.label.distance", "r: distance"},
    {"page1.label.other", "m2: other body"},
    {"page2.label.body", "M1: body"},
    {"page2.label.other", "m2: other body"},
    {"page3.label.body", "M1: body"},
    {"page3.label.radius", "R"},
    {"page3.label.inside", "R1"},
    {"page3.label.outside", "R2"},
    {"page4.label.body", "M1: body"},
    {"page4.label.inner", "R1"},
    {"page4.label.outer", "R2"},
    {"page5.label.graf_g", "graph of g against r"},
    {"page5.label.graf_v", "graph of V against r"},
    {"page8.label.v", "v"},
    {"page8.label.r", "r"},
    {"page8.label.m2", "m2"},
}};

// The simulation's title, readout labels, button captions and gravity prompt.
inline constexpr golden_types::SimWords kSim = {"Motion of a Particle in Free Space",
                                                {"velocity x : ", "velocity y : ", "gravity    : "},
                                                "run",
                                                " xx ",
                                                "reset",
                                                "gravity",
                                                "Type a gravity value: "};

// The bank of fifteen, by number.
inline const golden_types::Bank kBank = {{
    {"what is newton's universal law of gravitation?~choose one of the answers below.",
     {"a law invented by newton", "all bodies have a natural force",
      "the force between two bodies can be calculated", "bodies move uniformly in outer space"},
     2,
     1},
    {"* bonus question *~which game is the very best?",
     {"starcraft", "quake 3", "final fantasy 7", "they all rock"},
     3,
     3},
    {"how did the black hole get its name?~in your opinion...",
     {"because it cannot be seen", "light cannot escape from it",
      "because a black hole really is black", "no answer"},
     3,
     1},
    {"if the earth's gravity is 9.81,~what is the moon's gravity?",
     {"1.962", "1.635", "1.763", "1.572"},
     1,
     2},
    {"what is the value of g at the earth's centre?~please answer.",
     {"9.81", "1.635", "0", "don't know"},
     2,
     2},
    {"why does an object weigh more at the north pole~than at other places?",
     {"because the object is not at the south pole", "the object is nearer to greenwich",
      "g at the north pole is less than 9.81", "the object is closer to the earth's centre"},
     3,
     1},
    {"if a black hole of mass 6.4 x 10^24 kg has a radius of 0.0095 m,~what is the radius of a "
     "black hole of mass 7.0 x 10^30 kg?",
     {"1.0005", "305.02", "10390.63", "5043.71"},
     2,
     3},
    {"what is the gravitational field strength 50000 km from the earth's centre?~(G = 6.7 x "
     "10^-11,  mass of the earth = 6.4 x 10^24 kg)",
     {"0.0725", "0.1715", "1.7152", "0.0172"},
     1,
     2},
    {"what is the gravitational field strength 3200000 m from the earth's centre?~(radius of the "
     "earth = 6.4 x 10^6 m)",
     {"39.256", "5.234", "15.327", "1.723"},
     1,
     3},
    {"why does an object fall?~please answer seriously!",
     {"because there is a tension force", "because of gravity", "it just does", "there is a force"},
     1,
     1},
    {"what is the value of g at infinity?~(measured from the earth's centre)",
     {"very large", "9.81", "very small", "zero"},
     3,
     1},
    {"if the mass of a body is very, very large~while its radius is small, its g is...",
     {"very, very large", "very small", "constant", "zero"},
     0,
     1},
    {"the moon's orbital period is 27.3 days.~calculate its distance from the earth's "
     "centre.~(radius of the earth = 6.4 x 10^6 m)",
     {"8.8 x 10^8", "4.2 x 10^8", "3.8 x 10^8", "7.3 x 10^8"},
     2,
     3},
    {"what is the value of kepler's constant for the earth?~try to remember...",
     {"337", "350", "330", "349"},
     2,
     1},
    {"what is the escape velocity of a black hole~of mass 6.4 x 10^24 kg and radius 0.0095 m?",
     {"3.0 x 10^8", "2.0 x 10^8", "7.0 x 10^7", "3.0 x 10^7"},
     0,
     2},
}};

// The letters on the balls, the verdicts, and the results screen's words.
inline constexpr golden_types::QuizWords kQuizWords = {
    {"a", "b", "c", "d"}, "right", "wrong", "your mark is:", "  pass", "  fail", "comment:"};

// The comments by weighted score 0 to 13 (14 shares the last).
inline constexpr golden_types::Comments kComments = {
    "you really are very s****d",
    "try a lot harder",
    "you have to try harder",
    "you can do it, but...",
    "you are rather weak",
    "please study harder",
    "don't you like memory questions?",
    "you can actually do physics",
    "you can answer physics questions",
    "you can answer harder questions",
    "you could 'ace' physics if you wanted",
    "you really can do it",
    "you really are good at physics",
    "congratulations! you are truly clever!",
};

// The three parts of the quiz in one value, given by position, so their order here has to match
// the fields of QuizTable. EnglishQuiz hands it to its driver as the expected text for whole runs,
// while the EnglishBank test reads kBank and kComments directly, so a changed word in either of
// those two counts in both tests. Right answers in the bank count from 0 and the weight follows:
// the moon's gravity question ends in 1, 2, which makes "1.635" right, with weight 2.
inline const golden_types::QuizTable kQuiz = {kBank, kComments, kQuizWords};

// The exit dialog's title and question.
inline constexpr golden_types::DialogWords kDialog = {"exit", "are you sure you want to exit?"};

// The Enter prompt on the text console.
constexpr std::string_view kPrompt = "\n--------[ press ENTER ]--------\n";

} // namespace zv::golden_en
