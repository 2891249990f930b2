// The tutorial: the fade from the main menu, the chapter's title card, the page index, the
// dispatch of every frame to the page showing, the nine pages of notes and the end page.
// Every function here is a per-frame step: the frame loop calls _goto_tutorial() once per
// frame while _tutorial is set, and all progress lives in the units' state structs
// (tutorial_st, pages_st, app).
#pragma once

namespace zv {

// The frame loop's entry into the tutorial; always returns 0.
int _goto_tutorial();

// One frame of whatever the tutorial shows now; c is _mytutorial, the furthest page opened.
void _tutorial_begin(int c);

// One frame of the page index.
void _tutorial_menu();

// Index entry i (0..8): picture h centred horizontally with its top at row y; a click on it
// chooses page i + 1.
void _selection(unsigned int h, int y, int i);

// One frame of the end page.
void _tutorial_end();

// One frame of page N of the notes.
void _tutorial_page1();
void _tutorial_page2();
void _tutorial_page3();
void _tutorial_page4();
void _tutorial_page5();
void _tutorial_page6();
void _tutorial_page7();
void _tutorial_page8();
void _tutorial_page9();

// Returns every static of the tutorial and its pages to its start value.
void reset_tutorial();

} // namespace zv
