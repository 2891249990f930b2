// Input scripts: what a learner does, written down one command a line, so that a session can be
// replayed frame for frame by the headless runner (and written by the window's recorder).
//
//   wait N             let N frames be presented
//   key B              one keyboard byte (decimal or 0x..)
//   press NAME         the make code bytes of a key; release NAME: its break code bytes
//   type TEXT          for each character: press, wait 1, release, wait 1
//   move X Y           move the pointer to (X, Y) of the virtual screen
//   motion DX DY       raw relative motion
//   down BUTTON        mouse button pressed (left, right, middle); up BUTTON: released
//   click X Y          move X Y, down left, wait 1, up left
//   snap FILE          write the last presented frame as a PCX picture
//   clock T            the clock reads T seconds since 1970-01-01 00:00:00 UTC from now on
//   quit               ask the program to end, as closing the window does
//
// Blank lines and lines starting with '#' are ignored.
//
// `type` holds each key for one frame. The simulation's number entry takes a key in the frame
// after the one in which its change was noticed, so a key held for one frame reaches it as its
// release; hold keys there for two frames (press, wait 2, release, wait 1), as a hand does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::pc {

struct ScriptCommand {
    enum Op { Wait, Key, Move, Motion, Down, Up, Snap, Clock, Quit };
    Op op;
    int line;         // line of the script the command comes from
    int64_t a = 0;    // Wait: frames; Key: byte; Move: x; Motion: dx; Down/Up: button bit; Clock: T
    int64_t b = 0;    // Move: y; Motion: dy
    std::string file; // Snap
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Parses a whole script. On an error returns false and sets `error` to a message that starts
// with "line N: ".
bool parse_script(const std::string& text, Script& out, std::string& error);

// The set-1 make code bytes of a named key ("esc", "a", "kpenter", ...): one byte, or two with
// the 0xE0 prefix of the extended keys. Returns the number of bytes, 0 for an unknown name.
int key_make_codes(const std::string& name, uint8_t codes[2]);

} // namespace zv::pc
