#include "escape.h"

#include <cstdint>
#include <string>

namespace zv::pc {

std::string printable(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    // A message quotes the start of a long word, not a megabyte of it.
    constexpr size_t kQuoted = 64;
    const size_t whole = s.size();
    if (whole > kQuoted) s = s.substr(0, kQuoted);
    std::string out;
    out.reserve(s.size() + 32);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (whole > kQuoted) out += "... (" + std::to_string(whole) + " bytes)";
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at the start of `s`,
// 0 when there is none there (a control character, a stray or cut sequence, an overlong form, a
// surrogate, a value past U+10FFFF).
size_t printable_utf8(std::string_view s) {
    const auto b = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c >= 0x20 && c < 0x7F) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (cp <= 0x9F) return 0; // the C1 controls
    return n;
}

} // namespace

std::string shown_path(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 8);
    while (!s.empty()) {
        const size_t n = s.front() == '\\' ? 0 : printable_utf8(s);
        if (n > 0) {
            out.append(s.data(), n);
            s.remove_prefix(n);
            continue;
        }
        const auto c = static_cast<unsigned char>(s.front());
        if (c == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        s.remove_prefix(1);
    }
    return out;
}

} // namespace zv::pc
