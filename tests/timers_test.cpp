// When timers fire on the virtual clock of 64 ticks a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Runtime.h"

using namespace zr;

namespace {

class Clockwork : public Form {
public:
    explicit Clockwork(Runtime& rt) : Form(rt, "frmClock", "", 1000, 1000) {
        for (Timer* t : {&tmrA, &tmrB, &tmrC})
            t->on_timer = [this, t] { log.push_back({runtime().ticks(), t->name()}); };
    }
    Timer tmrA{*this, "tmrA", 1, false};
    Timer tmrB{*this, "tmrB", 1, false};
    Timer tmrC{*this, "tmrC", 1000, false};
    std::vector<std::pair<int64_t, std::string>> log;

    std::vector<int64_t> fired(const std::string& name) const {
        std::vector<int64_t> ticks;
        for (auto& [tick, who] : log)
            if (who == name) ticks.push_back(tick);
        return ticks;
    }
};

struct Fixture : ::testing::Test {
    Runtime rt;
    Clockwork form{rt};
    void SetUp() override { form.load(); }
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i)
            rt.tick();
    }
};

} // namespace

// Enabled before tick 1:
// interval   fires on ticks
// 1, 15      1, 2, 3, ...  (at most one tick: every tick)
// 16         2, 4, 6, ...  (just over one tick)
// 1000       64, 128       (64 ticks are exactly 1000 ms)
// 6999       448           (447.9 ticks, rounded up)
// 0          never
TEST_F(Fixture, IntervalsInTicks) {
    struct Case {
        int interval;
        std::vector<int64_t> expected;
        int run_for;
    };
    for (const Case& c : std::vector<Case>{{1, {1, 2, 3}, 3},
                                           {15, {1, 2, 3}, 3},
                                           {16, {2, 4, 6}, 6},
                                           {1000, {64, 128}, 130},
                                           {6999, {448}, 500},
                                           {0, {}, 10}}) {
        SCOPED_TRACE(c.interval);
        Runtime fresh;
        Clockwork f(fresh);
        f.load();
        f.tmrC.SetInterval(c.interval);
        f.tmrC.SetEnabled(true);
        for (int i = 0; i < c.run_for; ++i)
            fresh.tick();
        EXPECT_EQ(f.fired("tmrC"), c.expected);
    }
}

TEST_F(Fixture, DisabledNeverFiresAndHiddenFormsKeepFiring) {
    form.tmrA.SetEnabled(true);
    run(2);
    form.tmrA.SetEnabled(false);
    run(3);
    EXPECT_EQ(form.fired("tmrA"), (std::vector<int64_t>{1, 2}));
    form.SetVisible(true);
    form.SetVisible(false);
    form.tmrB.SetEnabled(true);
    run(1);
    EXPECT_EQ(form.fired("tmrB"), (std::vector<int64_t>{6}));
}

TEST_F(Fixture, FixedOrderAndAtMostOncePerTick) {
    form.tmrB.SetEnabled(true);
    form.tmrA.SetEnabled(true);
    run(2);
    std::vector<std::pair<int64_t, std::string>> expected{{1, "tmrA"}, {1, "tmrB"}, {2, "tmrA"}, {2, "tmrB"}};
    EXPECT_EQ(form.log, expected);
}

// A one-tick timer re-armed on every tick by a timer that fires before it
// is still due on each tick; a timer enabled during a tick waits for the
// next one.
TEST_F(Fixture, RearmingNeverDelaysAOneTickTimer) {
    form.tmrA.on_timer = [&] { form.tmrB.SetInterval(1); };
    form.tmrA.SetEnabled(true);
    form.tmrB.SetEnabled(true);
    run(3);
    EXPECT_EQ(form.fired("tmrB"), (std::vector<int64_t>{1, 2, 3}));

    form.tmrA.on_timer = [&] { form.tmrC.SetInterval(1), form.tmrC.SetEnabled(true); };
    run(2);
    EXPECT_EQ(form.fired("tmrC"), (std::vector<int64_t>{5}));
}

// Setting the interval or firing restarts a long period; enabling a running
// timer does not.
TEST_F(Fixture, PeriodsRestart) {
    form.tmrC.SetEnabled(true);
    run(30);
    form.tmrC.SetInterval(1000);
    run(63);
    EXPECT_TRUE(form.fired("tmrC").empty());
    run(1);
    EXPECT_EQ(form.fired("tmrC"), (std::vector<int64_t>{94}));
    run(30);
    form.tmrC.SetEnabled(true);
    run(34);
    EXPECT_EQ(form.fired("tmrC"), (std::vector<int64_t>{94, 158}));
}

TEST_F(Fixture, EndStopsEveryHandler) {
    form.tmrA.on_timer = [&] { rt.end(); };
    form.tmrA.SetEnabled(true);
    form.tmrB.SetEnabled(true);
    run(3);
    EXPECT_TRUE(form.fired("tmrB").empty());
    EXPECT_TRUE(rt.ended());
}

TEST_F(Fixture, RunTimeErrorEndsTheProgramWithItsNumber) {
    form.tmrA.on_timer = [] {
        Integer big = 32767;
        big = big + 1;
    };
    form.tmrA.SetEnabled(true);
    run(2);
    ASSERT_TRUE(rt.error());
    EXPECT_EQ(rt.error()->number(), 6);
    EXPECT_TRUE(rt.ended());
    EXPECT_EQ(rt.ticks(), 1);
}
