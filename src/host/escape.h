// Quoting what a user gave in a message.
#pragma once

#include <string>
#include <string_view>

namespace zv::pc {

// `s` with every byte that is not printable ASCII written as \xHH (and a backslash as \\), for
// messages that quote what a user gave: a binary line cannot garble the terminal. Only the first
// 64 bytes are quoted, then "... (N bytes)".
std::string printable(std::string_view s);

} // namespace zv::pc
