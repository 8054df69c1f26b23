// The web page's tick pacing: display frames at the browser's pace, ticks
// at 64 a second, and no burst after a long gap.
#include <gtest/gtest.h>

#include <vector>

#include "sdl/TickPacer.h"

namespace {

constexpr double tick_ms = 1000.0 / 64;

// Ticks run over frames shown at the given gaps, in milliseconds.
int ticks_over(zr::sdl::TickPacer& pacer, double& now, const std::vector<double>& gaps) {
    int ticks = 0;
    for (double gap : gaps) {
        now += gap;
        ticks += pacer.due(now);
    }
    return ticks;
}

std::vector<double> repeated(std::vector<double> pattern, double total_ms) {
    std::vector<double> gaps;
    for (double t = 0; t < total_ms;)
        for (double gap : pattern) {
            gaps.push_back(gap);
            t += gap;
        }
    return gaps;
}

TEST(TickPacer, KeepsRealTimeAtAnyDisplayRate) {
    struct Case {
        const char* what;
        std::vector<double> pattern;
    };
    const std::vector<Case> cases = {
        {"60 frames a second", {1000.0 / 60}},
        {"144 frames a second", {1000.0 / 144}},
        {"30 frames a second", {1000.0 / 30}},
        {"uneven frames", {9, 24, 16, 13, 21}},
        {"a dropped frame now and then", {16.7, 16.7, 16.7, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zr::sdl::TickPacer pacer(tick_ms);
        double now = 1000;
        EXPECT_EQ(pacer.due(now), 0); // the first frame starts the clock
        std::vector<double> gaps = repeated(c.pattern, 10'000);
        double start = now;
        int ticks = ticks_over(pacer, now, gaps);
        EXPECT_NEAR(ticks, (now - start) / tick_ms, 1.0);
    }
}

TEST(TickPacer, StartsAfreshAfterALongGapInsteadOfABurst) {
    zr::sdl::TickPacer pacer(tick_ms);
    double now = 0;
    pacer.due(now);
    ticks_over(pacer, now, repeated({1000.0 / 60}, 1000));
    // Up to most_caught_up late ticks are caught up in one frame...
    now += tick_ms * zr::sdl::TickPacer::most_caught_up;
    EXPECT_EQ(pacer.due(now), zr::sdl::TickPacer::most_caught_up);
    // ...but five seconds in a background tab give one tick, not 320.
    now += 5000;
    EXPECT_EQ(pacer.due(now), 1);
    // Then the game goes on at its own pace from there.
    double from = now;
    int ticks = ticks_over(pacer, now, repeated({1000.0 / 60}, 2000));
    EXPECT_NEAR(ticks, (now - from) / tick_ms, 1.0);
}

} // namespace
