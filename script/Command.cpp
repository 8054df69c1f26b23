// Commands written back as script lines, for recordings.
#include "script/Command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <charconv>

namespace zr::script {

namespace {

// Numbers as lines write them: whole numbers in digits, others in the
// shortest form that reads back to the same double.
std::string number_text(double n) {
    if (n == std::trunc(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<long long>(n));
    char text[32];
#ifdef __cpp_lib_to_chars
    auto [end, error] = std::to_chars(text, text + sizeof text, n);
    return error == std::errc() ? std::string(text, end) : "nan";
#else
    // Without floating-point to_chars (the web build): the fewest digits
    // that read back to the same double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, n);
        if (std::strtod(text, nullptr) == n) break;
    }
    return text;
#endif
}

} // namespace

std::string format_command(const Command& c) {
    switch (c.verb) {
    case Verb::Seed:
        return "seed " + number_text(c.x);
    case Verb::Screen:
        return "screen " + number_text(c.x) + " " + number_text(c.y);
    case Verb::Resize:
        return "resize " + number_text(c.x) + " " + number_text(c.y);
    case Verb::Wait:
        return "wait " + std::to_string(c.ticks);
    case Verb::KeyDown:
        return "keydown " + number_text(c.x);
    case Verb::KeyUp:
        return "keyup " + number_text(c.x);
    case Verb::Key:
        return "key " + number_text(c.x);
    case Verb::Type:
        return "type " + c.value.dump();
    case Verb::Click:
        return "click " + c.target;
    case Verb::ClickAt:
        return "clickat " + number_text(c.x) + " " + number_text(c.y);
    case Verb::Close:
        return "close " + c.target;
    case Verb::Set:
        return "set " + c.target + " " + c.value.dump();
    case Verb::Snapshot:
        return "snapshot " + c.target;
    case Verb::Dump:
        return "dump";
    }
    return "";
}

} // namespace zr::script
