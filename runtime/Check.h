// Checks on the game's own invariants. They stay on in every build: a slip
// that would corrupt the game's state stops the program with a logic error,
// which main reports as an internal error, instead of playing on wrongly.
#pragma once

#include <stdexcept>

namespace zr {

// Throws std::logic_error saying what should have held. Each use is a
// comparison or two, cheap enough for every tick.
inline void check(bool holds, const char* invariant) {
    if (!holds) throw std::logic_error(invariant);
}

} // namespace zr
