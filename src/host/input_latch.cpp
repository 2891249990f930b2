#include "input_latch.h"

#include "backend.h"

namespace zv::pc {

namespace {
constexpr uint8_t kExtendedPrefix = 0xE0;

} // namespace

void InputLatch::key_byte(uint8_t b, bool repeat) {
    if (repeat) {
        // A repeat only says the key is still down; while earlier bytes wait it adds nothing. An
        // extended key repeats as its prefix and its byte: the byte follows the prefix's fate, so
        // that a repeat is kept or dropped whole.
        if (repeat_prefix_ != RepeatPrefix::none) {
            const bool keep = repeat_prefix_ == RepeatPrefix::kept;
            repeat_prefix_ = RepeatPrefix::none;
            if (!keep) return;
        } else if (key_count_ > 0) {
            if (b == kExtendedPrefix) repeat_prefix_ = RepeatPrefix::dropped;
            return;
        } else if (b == kExtendedPrefix) {
            repeat_prefix_ = RepeatPrefix::kept;
        }
    } else {
        repeat_prefix_ = RepeatPrefix::none;
    }
    // The program has not looked for a long time: the oldest key events are forgotten, each
    // whole (an extended key's prefix with its byte), never one half of one.
    while (key_count_ >= kCapacity) {
        int n = 1;
        while (n < key_count_ && keys_[(key_head_ + n - 1) % kCapacity] == kExtendedPrefix) ++n;
        key_head_ = (key_head_ + n) % kCapacity;
        key_count_ -= n;
    }
    keys_[(key_head_ + key_count_) % kCapacity] = b;
    ++key_count_;
}

InputLatch::MouseEvent& InputLatch::mouse_at(int i) {
    return mouse_[(mouse_head_ + i) % kCapacity];
}

void InputLatch::forget_oldest_change() {
    // The oldest waiting button change goes; the motion before and after it becomes one, so that
    // the pointer still ends where the window put it.
    int i = 0;
    while (i < mouse_count_ && !mouse_at(i).is_buttons) ++i;
    if (i == mouse_count_) return; // only motion waits, and that is merged into one event
    int removed = 1;
    if (i > 0 && i + 1 < mouse_count_ && !mouse_at(i + 1).is_buttons) {
        MouseEvent& before = mouse_at(i - 1);
        before.dx = add_motion(before.dx, mouse_at(i + 1).dx);
        before.dy = add_motion(before.dy, mouse_at(i + 1).dy);
        removed = 2;
    }
    for (int k = i; k + removed < mouse_count_; ++k) mouse_at(k) = mouse_at(k + removed);
    mouse_count_ -= removed;
}

void InputLatch::mouse_motion(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    if (mouse_count_ > 0) {
        MouseEvent& tail = mouse_at(mouse_count_ - 1);
        if (!tail.is_buttons) {
            tail.dx = add_motion(tail.dx, dx);
            tail.dy = add_motion(tail.dy, dy);
            return;
        }
    }
    // Dozens of clicks waiting: the oldest of them makes room. Motion is never dropped: the
    // window has already moved its pointer by it.
    if (mouse_count_ == kCapacity) forget_oldest_change();
    mouse_at(mouse_count_) = MouseEvent{false, 0, dx, dy};
    ++mouse_count_;
}

void InputLatch::mouse_buttons(uint16_t buttons) {
    buttons = uint16_t(buttons & 7);
    if (buttons == queued_buttons_) return;
    queued_buttons_ = buttons;
    if (mouse_count_ == kCapacity) {
        // No room: the last waiting change takes the new state instead, or the oldest change
        // is forgotten.
        MouseEvent& tail = mouse_at(mouse_count_ - 1);
        if (tail.is_buttons) {
            tail.buttons = buttons;
            return;
        }
        forget_oldest_change();
    }
    mouse_at(mouse_count_) = MouseEvent{true, buttons, 0, 0};
    ++mouse_count_;
}

void InputLatch::deliver_keys(InputSink& out, bool one) {
    while (key_count_ > 0 && key_hold_ == 0) {
        const uint8_t b = keys_[key_head_];
        key_head_ = (key_head_ + 1) % kCapacity;
        --key_count_;
        out.key_byte(b);
        // Nothing reads the prefix by itself: the byte after it comes at once.
        if (b == kExtendedPrefix) continue;
        key_hold_ = kKeyFrames;
        if (one) break;
    }
}

void InputLatch::deliver_mouse(InputSink& out) {
    while (mouse_count_ > 0) {
        const MouseEvent& e = mouse_[mouse_head_];
        if (e.is_buttons) {
            if (button_hold_ > 0) break; // everything after a held change waits behind it
            out.mouse_buttons(e.buttons);
            delivered_buttons_ = e.buttons;
            button_hold_ = kButtonFrames;
        } else {
            out.mouse_motion(e.dx, e.dy);
        }
        mouse_head_ = (mouse_head_ + 1) % kCapacity;
        --mouse_count_;
    }
}

void InputLatch::frame(InputSink& out) {
    if (key_hold_ > 0) --key_hold_;
    if (button_hold_ > 0) --button_hold_;
    deliver_keys(out, false);
    deliver_mouse(out);
}

void InputLatch::poll(InputSink& out) {
    key_hold_ = 0; // the loop looked at the byte after the previous poll
    deliver_keys(out, true);
    deliver_mouse(out);
}

void InputLatch::clear() {
    // What was delivered stays delivered; only the waiting events go.
    key_head_ = key_count_ = key_hold_ = 0;
    repeat_prefix_ = RepeatPrefix::none;
    mouse_head_ = mouse_count_ = button_hold_ = 0;
    queued_buttons_ = delivered_buttons_;
}

} // namespace zv::pc
