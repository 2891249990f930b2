#include "escape.h"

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

} // namespace zv::pc
