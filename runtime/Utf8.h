// Stepping through UTF-8 text a character at a time, as the keyboard types
// and the caret moves.
#pragma once

#include <cstddef>
#include <string>

namespace zr::utf8 {

inline bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the character before byte `at` starts.
inline size_t previous_char(const std::string& s, size_t at) {
    if (at == 0) return 0;
    do
        --at;
    while (at > 0 && continuation(s[at]));
    return at;
}

// Where the character after the one at byte `at` starts.
inline size_t next_char(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    do
        ++at;
    while (at < s.size() && continuation(s[at]));
    return at;
}

} // namespace zr::utf8
