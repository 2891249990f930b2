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
// Blank lines and lines starting with '#' are ignored. A line ends at a line feed; a carriage
// return before it is dropped, so a script written with CRLF line endings reads as the same
// commands. The FILE of `snap` is the rest of its line without the white space at either end
// (blanks inside the name stay): "snap  my shot.pcx \t" writes "my shot.pcx".
//
// `type` holds each key for one frame, and does not suit the simulation's number entry: the
// entry reads the last key byte in the frame after the one whose key-edge test noticed a change,
// so a byte is read as itself only when it stays the last byte for two frames, the release as
// much as the press. A release left for one frame is read as the key pressed after it, which then
// types twice. Type into the entry with press K, wait 2, release K, wait 2 for every key (the
// window and the page give every byte two frames for the same reason, input_latch.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// A script for the headless runner, in one of two forms: a list of commands (`commands`, as
// parse_script makes it or a tool builds it), or a checked script text (`text`, from
// load_script) that the runner reads a line at a time as it goes, so that a long script takes
// no more memory than its own text. The runner plays the list when `text` is empty.
struct Script {
    std::vector<ScriptCommand> commands;
    std::string text;
};

// Parses a whole script into its list of commands. On an error returns false and sets `error`
// to a message that starts with "line N: ".
bool parse_script(std::string_view text, Script& out, std::string& error);

// Checks a whole script (the same errors as parse_script) and keeps its text in `out.text`,
// without making the list: for scripts of any length.
bool load_script(std::string text, Script& out, std::string& error);

// Reads the commands of a script one at a time, from its list or from its text.
class ScriptReader {
  public:
    explicit ScriptReader(const Script& s) : script_(&s) {}
    // The next command, or nullptr at the end. Valid until the next call of skip() or finish().
    const ScriptCommand* peek();
    void skip();   // past the command peek() returned
    void finish(); // nothing more is read
    bool at_end() { return peek() == nullptr; }

  private:
    bool fill(); // the commands of the next line into pending_
    const Script* script_;
    size_t index_ = 0; // list form: the next command
    size_t pos_ = 0;   // text form: where the next line starts
    int line_ = 0;
    std::string_view type_rest_; // the characters of a `type` line not yet expanded
    ScriptCommand pending_[6];
    int pending_n_ = 0, pending_at_ = 0;
    bool done_ = false;
};

// The set-1 make code bytes of a named key ("esc", "a", "kpenter", ...): one byte, or two with
// the 0xE0 prefix of the extended keys. Returns the number of bytes, 0 for an unknown name.
int key_make_codes(const std::string& name, uint8_t codes[2]);

// Reads the script file `name` ("-": standard input) and checks it as load_script does. On a
// failure returns false and sets `error` to the whole message, without the program's name:
// "cannot read the script 'NAME': REASON" (a folder, an unreadable file, one longer than 256
// MiB) or "NAME: line N: ..." (NAME "standard input" for "-").
bool load_script_file(const std::string& name, Script& out, std::string& error);

} // namespace zv::pc
