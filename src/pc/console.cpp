// The text console: 80x25 cells, the cursor, scrolling, and the lines the program writes to it.
#include "machine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zv::pc {

using namespace detail;

namespace {

void scroll_up() {
    Machine& mc = m();
    std::memmove(mc.text.data(), mc.text.data() + 80, sizeof(uint16_t) * 80 * 24);
    for (int x = 0; x < 80; ++x) mc.text[size_t(24 * 80 + x)] = 0x0720;
}

void newline() {
    Machine& mc = m();
    mc.cur_x = 0;
    if (++mc.cur_y == 25) {
        scroll_up();
        mc.cur_y = 24;
    }
}

// Every byte is a character: a NUL takes a cell of its own and shows blank, as on the PC's text
// screen, where character 0 has an empty glyph.
void console_put(std::string_view s) {
    Machine& mc = m();
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\n':
            newline();
            break;
        case '\r':
            mc.cur_x = 0;
            break;
        case '\b':
            if (mc.cur_x > 0) --mc.cur_x;
            break;
        case '\t':
            do {
                mc.text[size_t(mc.cur_y * 80 + mc.cur_x)] = 0x0720;
                if (++mc.cur_x == 80) newline();
            } while (mc.cur_x % 8 != 0);
            break;
        default:
            mc.text[size_t(mc.cur_y * 80 + mc.cur_x)] = uint16_t(0x0700 | c);
            if (++mc.cur_x == 80) newline();
            break;
        }
    }
}

} // namespace

void con_write(std::string_view s) {
    if (!s.empty()) m().line_open = s.back() != '\n';
    console_put(s);
    g_backend->console_output(s);
    if (m().mode == 3) g_backend->refresh(make_screen());
}

void con_write(const char* s) {
    if (s) con_write(std::string_view(s));
}

bool console_line_open() {
    return m().line_open;
}

void con_printf(const char* fmt, ...) {
    // The count vsnprintf returns is what was printed: a "%c" of 0 puts a NUL inside the text,
    // and it is written with the rest.
    // A text longer than the buffer is formatted again at its full length, so none is lost.
    char buf[1024];
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0 && size_t(n) < sizeof buf) {
        con_write(std::string_view(buf, size_t(n)));
    } else if (n > 0) {
        std::string long_text(size_t(n) + 1, '\0');
        std::vsnprintf(long_text.data(), long_text.size(), fmt, again);
        long_text.pop_back();
        con_write(std::string_view(long_text));
    }
    va_end(again);
}

void con_error(const char* fmt, ...) {
    // One whole line, however long the paths it names: a message longer than the buffer is
    // formatted again at its full length (only a failure writes one, never a frame).
    char buf[1024];
    std::string long_text;
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(buf, sizeof buf - 1, fmt, ap);
    va_end(ap);
    const size_t len = n < 0 ? 0 : size_t(n);
    char* text = buf;
    if (len + 2 > sizeof buf) {
        long_text.assign(len + 2, '\0');
        std::vsnprintf(long_text.data(), len + 1, fmt, again);
        text = long_text.data();
    }
    va_end(again);
    text[len] = '\n';
    const std::string_view line(text, len + 1);
    // On the text console the line starts on a row of its own, after a message left open.
    if (m().cur_x != 0) newline();
    console_put(line);
    g_backend->error_output(line);
    if (m().mode == 3) g_backend->refresh(make_screen());
}

} // namespace zv::pc
