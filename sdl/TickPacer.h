// Paces the game's 64-a-second ticks by a clock that is only read when the
// browser hands the page a display frame: each frame runs the ticks that
// fell due since the last one.
#pragma once

#include <cmath>

namespace zr::sdl {

class TickPacer {
public:
    // A browser may hold frames back for a while (a busy page, a slow
    // machine); up to this many late ticks are caught up so the game keeps
    // real time. A longer gap, such as a tab left in the background, which
    // gets no frames at all, starts afresh from now instead: the player
    // never comes back to a burst of ticks played out in one frame.
    static constexpr int most_caught_up = 8;

    explicit TickPacer(double tick_ms) : tick_ms_(tick_ms) {}

    // How many ticks to run in the frame shown at now (milliseconds). The
    // first frame runs none: the first tick is due one tick later.
    int due(double now_ms) {
        if (std::isnan(next_)) {
            next_ = now_ms + tick_ms_;
            return 0;
        }
        if (now_ms < next_) return 0;
        const double late = std::floor((now_ms - next_) / tick_ms_) + 1;
        if (late > most_caught_up) {
            next_ = now_ms + tick_ms_;
            return 1;
        }
        // Ticks stay due at fixed times, so the rate never drifts with the
        // display's own.
        next_ += late * tick_ms_;
        return static_cast<int>(late);
    }

private:
    double tick_ms_;
    double next_ = NAN; // when the next tick falls due
};

} // namespace zr::sdl
