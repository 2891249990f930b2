// Holds input from a window system until the program has seen it.
//
// The program never receives key or button events: it looks at the last keyboard byte (port 0x60)
// and at the mouse driver's button word once per frame, as a DOS program polling its hardware
// does. On the PC a key or a button stayed down for tens of milliseconds, several frames. A
// modern window system delivers a press and its release together whenever a click is
// synthesised (xdotool, touch screens, interactive whiteboards, on-screen keyboards, remote
// desktops), and a frame that looked only at the final state would miss the press. So the
// backend hands every event to an InputLatch, and the latch gives events to the program only
// at the moments it looks:
//
// - keyboard bytes, one after the other, each staying the last byte for two frames: the slowest
//   reader, the number entry, reads the byte in the frame after the one whose key-edge test
//   noticed the change, and must read the byte that was noticed (a release followed at once by
//   the next press would otherwise be read as that press twice); the 0xE0 prefix of an extended
//   key goes with the byte after it;
// - mouse button changes, each staying for one frame: a press that the frame's driver call saw
//   is released in the frame after it, and a release is seen before the next press;
// - mouse motion, merged between button changes, so that a click lands where it was made.
//
// The latch delivers only at a frame's end (`frame`) and at a poll of a polling loop (`poll`).
// That is also where the headless runner delivers a recorded session's input, so a recording of
// what the latch delivered replays frame for frame. Free of any window library: the window and
// the browser backends share it. Fixed-size queues: nothing is allocated.
#pragma once

#include <cstdint>

namespace zv::pc {

// Where the latch delivers: the machine (and a recorder), or a test's log.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void key_byte(uint8_t b) = 0;
    virtual void mouse_motion(int dx, int dy) = 0;
    virtual void mouse_buttons(uint16_t buttons) = 0;
};

class InputLatch {
  public:
    // Frames a byte stays the last keyboard byte before the next is given.
    static constexpr int kKeyFrames = 2;
    // Frames a button state stays before the next change is given.
    static constexpr int kButtonFrames = 1;
    // Bytes and mouse events kept while the program is not looking.
    static constexpr int kCapacity = 64;

    // Events from the window system, in the order they happened. `repeat`: the window system's
    // own key repeat of a held key; dropped while earlier bytes still wait, so that a key does not
    // run on after it was released when the program falls behind (an extended key's repeat, its
    // prefix and its byte, is kept or dropped whole). When the program has not looked for a long
    // time, the oldest key events are forgotten whole, and the oldest button changes; motion is
    // never lost, only merged.
    void key_byte(uint8_t b, bool repeat = false);
    void mouse_motion(int dx, int dy);
    void mouse_buttons(uint16_t buttons); // the whole state: bit 0 left, 1 right, 2 middle

    // The program completed a frame and will look at its input in the next: the bytes and
    // buttons given earlier have been visible one frame longer; what may follow is delivered.
    void frame(InputSink& out);
    // A polling loop looks at the keyboard byte after every poll: the last byte has been seen;
    // the next byte (with its prefix) is delivered, and the mouse events that may go.
    void poll(InputSink& out);

    // Forget everything waiting (the window lost the keyboard, the program restarts).
    void clear();
    bool keys_waiting() const { return key_count_ > 0; }
    bool mouse_waiting() const { return mouse_count_ > 0; }

  private:
    struct MouseEvent {
        bool is_buttons;
        uint16_t buttons;
        int dx, dy;
    };
    void deliver_keys(InputSink& out, bool one);
    void deliver_mouse(InputSink& out);
    MouseEvent& mouse_at(int i); // the i-th waiting mouse event
    void forget_oldest_change();

    uint8_t keys_[kCapacity] = {};
    int key_head_ = 0, key_count_ = 0;
    int key_hold_ = 0; // frames the last delivered byte must still stay
    // What became of the prefix of a repeating extended key, for the byte after it.
    enum class RepeatPrefix : uint8_t { none, kept, dropped };
    RepeatPrefix repeat_prefix_ = RepeatPrefix::none;

    MouseEvent mouse_[kCapacity] = {};
    int mouse_head_ = 0, mouse_count_ = 0;
    int button_hold_ = 0;
    uint16_t queued_buttons_ = 0;    // the state after every waiting change
    uint16_t delivered_buttons_ = 0; // the state the program has been given
};

} // namespace zv::pc
