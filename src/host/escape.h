// Quoting what a user gave in a message.
#pragma once

#include <string>
#include <string_view>

namespace zv::pc {

// `s` with every byte that is not printable ASCII written as \xHH (and a backslash as \\), for
// messages that quote what a user gave: a binary line cannot garble the terminal. Only the first
// 64 bytes are quoted, then "... (N bytes)".
std::string printable(std::string_view s);

// A path for a message, whole however long: its control characters (C0, DEL, the C1 controls
// U+0080..U+009F) and any byte that is not part of well-formed UTF-8 written as \xHH, a
// backslash as \\; every other character, the letters of a name in any language, as it is. So a
// folder named with a line break or a terminal's escape sequence keeps its line one line and
// cannot drive the terminal.
std::string shown_path(std::string_view s);

} // namespace zv::pc
