// The arcade screen, played through the runtime as a player would: ticks of
// the virtual clock, key presses and clicks, then what is on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "arcade/frmCar.h"
#include "runtime/KeyCodes.h"
#include "runtime/Runtime.h"

namespace {

using Names = std::vector<std::string>;

// Reference outer size of the game window: client 12510 x 11010 plus frame.
constexpr zr::Single W = 12840, H = 11730;
constexpr zr::Single hero_rest_left = W / 2, hero_rest_top = H - 2205; // 6420, 9525

struct Session {
    zr::Runtime rt;
    frmCar car{rt};

    Session() {
        rt.music_path = "music.wav";
        rt.set_clock_seed(20240601);
        rt.start(car);
    }

    void run(int ticks) {
        for (int i = 0; i < ticks; ++i)
            rt.tick();
    }
    // One tick of the demo, then the click on the instructions.
    void start_play() {
        rt.tick();
        ASSERT_TRUE(rt.click(car.lblInstructions));
    }
    void press(int key) {
        rt.key_down(key);
        rt.key_up(key);
    }
    void fill_bar() { car.shpPowerBar.Width = 1935; }
    // Puts the hero where no dragon can reach it, for tests that need long
    // stretches of uninterrupted play.
    void hero_out_of_reach() { car.imgMain.Left = -100000; }
    // Drops dragon 0 onto the hero's top-left corner on the next tick.
    void dragon_on_hero() {
        car.imgDragon(0).Left = car.imgMain.Left;
        car.imgDragon(0).Top = car.imgMain.Top - 140;
    }
    Names running() const {
        Names names;
        for (const zr::Timer* t : car.timers())
            if (t->Enabled()) names.push_back(t->name());
        return names;
    }
};

struct Arcade : ::testing::Test, Session {
    void TearDown() override {
        if (rt.error())
            ADD_FAILURE() << "run-time error " << rt.error()->number() << ": " << rt.error()->description();
    }
};

const Names play_timers{"tmrMovement", "tmrMain", "tmrScore", "tmrPower"};

struct Place {
    zr::Single left, top;
};
const std::vector<Place> starting_places{{840, 840}, {10200, 4200}, {480, 10200}, {10680, 600}};

void expect_dragons_at(frmCar& car, const std::vector<Place>& places) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(car.imgDragon(i).Left, places[i].left);
        EXPECT_EQ(car.imgDragon(i).Top, places[i].top);
    }
}

// ------------------------------------------------------------------ loading

TEST_F(Arcade, LoadingLaysOutTheScreenAndStartsTheMusicOnce) {
    Names order;
    for (const zr::Control* c : car.controls())
        order.push_back(c->name());
    EXPECT_EQ(order, (Names{"cmdNext",      "cmdContinue",  "cmdRestart",   "lblInstructions", "lblLife",
                            "lblLife1",     "imgDragon(3)", "imgDragon(2)", "imgMainReset",    "imgBanana",
                            "lblAmmo",      "lblAmmo1",     "lblReady",     "shpPowerBar",     "imgDead",
                            "lblScore",     "lblScore1",    "imgDragon(1)", "imgMain",         "shpStrip(0)",
                            "imgDragon(0)", "shpStrip(1)",  "shpStrip(2)"}));
    EXPECT_EQ(car.Width(), W);
    EXPECT_EQ(car.Height(), H);
    // Centred on the default 28800 x 16200 display.
    EXPECT_EQ(car.Left(), (28800 - W) / 2);
    EXPECT_EQ(car.Top(), (16200 - H) / 2);

    EXPECT_EQ(car.imgMain.Top, hero_rest_top); // the hero's bottom edge on the outer height
    EXPECT_EQ(car.imgMain.Left, 5280);
    EXPECT_FALSE(car.imgBanana.Visible);
    EXPECT_EQ(car.imgBanana.Left, -1005);
    EXPECT_EQ(car.imgBanana.Top, -1230);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(car.shpStrip(i).Left, 6420);
    EXPECT_EQ(car.shpPowerBar.Width, 0);
    EXPECT_FALSE(car.lblReady.Visible);
    for (const zr::Label* l : {&car.lblScore, &car.lblAmmo, &car.lblLife})
        EXPECT_EQ(l->Caption, "");
    EXPECT_FALSE(car.cmdNext.Visible || car.cmdContinue.Visible || car.cmdRestart.Visible);

    EXPECT_EQ(car.intMoveX, 0);
    EXPECT_EQ(car.intIndex, 3);
    EXPECT_EQ(car.intScore, 0);
    EXPECT_EQ(car.intAmmo, 0);
    EXPECT_EQ(car.intLives, 2);
    EXPECT_EQ(running(), Names{"tmrPreGame"});

    ASSERT_EQ(rt.sounds().size(), 1u);
    EXPECT_EQ(rt.sounds()[0].path, "music.wav");
    EXPECT_EQ(rt.sounds()[0].flags, 1);
    run(200);
    EXPECT_EQ(rt.sounds().size(), 1u);
}

// -------------------------------------------------------------------- Rand

TEST_F(Arcade, RandGivesEveryWholeNumberBetweenItsBoundsAndNothingElse) {
    struct Row {
        int32_t low, high;
        std::set<int32_t> expected;
    };
    const std::vector<Row> rows{
        {0, 0, {0}},
        {5, 5, {5}},
        {3, 2, {3}}, // an empty range gives low
        {0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-3, -1, {-3, -2, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Rand(" << row.low << ", " << row.high << ")");
        std::set<int32_t> seen;
        for (int i = 0; i < 1000; ++i)
            seen.insert(car.Rand(row.low, row.high));
        EXPECT_EQ(seen, row.expected);
    }
}

TEST_F(Arcade, RandOverflowsWhenTheRangeDoesNotFitIn32Bits) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    struct Row {
        int32_t low, high;
        bool overflows;
    };
    const std::vector<Row> rows{
        {lo, hi, true}, // high - low
        {hi, lo, true}, // high - low, the other way
        {0, hi, true},  // the + 1
        {lo, -1, true}, // the + 1
        {1, hi, false}, // the widest range that fits
        {lo, -2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Rand(" << row.low << ", " << row.high << ")");
        if (row.overflows) {
            try {
                car.Rand(row.low, row.high);
                ADD_FAILURE() << "no overflow";
            } catch (const zr::RuntimeError& e) {
                EXPECT_EQ(e.number(), 6);
            }
        } else {
            int32_t x = car.Rand(row.low, row.high);
            EXPECT_GE(x, row.low);
            EXPECT_LE(x, row.high);
        }
    }
}

// ------------------------------------------------------------ pre-game demo

TEST_F(Arcade, DemoShowsTheInstructionsOverAnEmptyScrollingRoad) {
    rt.tick();
    EXPECT_TRUE(car.lblInstructions.Visible);
    EXPECT_EQ(car.lblInstructions.Left, 180);
    EXPECT_EQ(car.lblInstructions.Top, 1400);
    EXPECT_EQ(car.lblInstructions.Width, 12075);
    EXPECT_EQ(car.lblInstructions.Height, 7740);
    EXPECT_TRUE(car.lblInstructions.Caption.starts_with("Move left and right with the arrow keys. "));
    EXPECT_TRUE(car.lblInstructions.Caption.ends_with("Click these instructions to start the game."));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(car.imgDragon(i).Visible);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(car.shpStrip(i).Visible);
    EXPECT_EQ(car.shpStrip(0).Top, 220);
    EXPECT_EQ(car.intIndex, 3);

    run(99);
    EXPECT_EQ(car.imgMain.Left, 5280); // no key, no step
    expect_dragons_at(car, {{2400, 240}, {10200, 4200}, {480, 10200}, {10680, 600}});
    EXPECT_EQ(car.shpStrip(0).Top, 120 + 100 * 100);
    EXPECT_EQ(running(), Names{"tmrPreGame"});
}

TEST_F(Arcade, ClickingTheInstructionsStartsPlay) {
    // The road scrolls on during the demo while the hero is tried out.
    rt.key_down(zr::key::Left);
    run(20);
    rt.key_up(zr::key::Left);
    ASSERT_EQ(car.imgMain.Left, 5280 - 20 * 200);
    ASSERT_TRUE(rt.click(car.lblInstructions));

    EXPECT_FALSE(car.lblInstructions.Visible);
    EXPECT_EQ(running(), play_timers);
    expect_dragons_at(car, {{2400, 240}, {10200, 4200}, {480, 10200}, {10680, 600}});
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(car.imgDragon(i).Visible);
    const zr::Single strip_tops[] = {120 + 2000, 4440 + 2000, 9120 + 2000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(car.shpStrip(i).Visible);
        EXPECT_EQ(car.shpStrip(i).Top, strip_tops[i]);
    }
    EXPECT_EQ(car.imgMain.Left, hero_rest_left);
    EXPECT_EQ(car.intIndex, 3);

    EXPECT_FALSE(rt.click(car.lblInstructions)); // hidden for good
}

// ------------------------------------------------------------------ motion

enum class Mode { Demo, Normal, Slow };
const char* name(Mode m) {
    return m == Mode::Demo ? "demo" : m == Mode::Normal ? "normal" : "slow";
}

void enter(Session& s, Mode mode) {
    if (mode == Mode::Demo) {
        s.rt.tick();
        return;
    }
    s.start_play();
    if (mode == Mode::Slow) {
        s.fill_bar();
        s.press(zr::key::S);
    }
}

TEST(ArcadeMotion, HeroStepsSidewaysAndStaysInsideTheWindow) {
    struct Row {
        zr::Single from;
        int key;
        zr::Single to;
    };
    const std::vector<Row> rows{
        {5000, zr::key::Right, 5200},
        {5000, zr::key::Left, 4800},
        {100, zr::key::Left, 0}, // not -100
        {0, zr::key::Left, 0},
        {W - 2085 - 100, zr::key::Right, W - 2085}, // right edge exactly on W
        {W - 2085, zr::key::Right, W - 2085},
    };
    // The hero is not slowed by slow motion, and can be tried out in the demo.
    for (Mode mode : {Mode::Demo, Mode::Normal, Mode::Slow}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << name(mode) << " from " << row.from << " key " << row.key);
            Session s;
            enter(s, mode);
            s.car.imgMain.Left = row.from;
            s.rt.key_down(row.key);
            s.rt.tick();
            EXPECT_EQ(s.car.imgMain.Left, row.to);
            EXPECT_EQ(s.car.imgMain.Top, hero_rest_top);
            EXPECT_FALSE(s.rt.error());
        }
    }
}

TEST(ArcadeMotion, StripsAndDragonsStepAndWrapAtTheirLines) {
    // Normal motion wraps at the outer height H; slow motion at the fixed
    // lines 9075 (strips) and 9100 (dragons) whatever the window's size.
    struct Row {
        Mode mode;
        bool dragon;
        zr::Single from, to;
    };
    const std::vector<Row> rows{
        {Mode::Demo, false, H - 100, -1215},   {Mode::Demo, false, H - 101, H - 1},
        {Mode::Normal, false, H - 100, -1215}, {Mode::Normal, false, H - 101, H - 1},
        {Mode::Slow, false, 9025, -1215},      {Mode::Slow, false, 9024, 9074},
        {Mode::Normal, true, H - 140, -1740},  {Mode::Normal, true, H - 141, H - 1},
        {Mode::Slow, true, 9040, -1740},       {Mode::Slow, true, 9039, 9099},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << name(row.mode) << (row.dragon ? " dragon" : " strip") << " from " << row.from);
        Session s;
        enter(s, row.mode);
        zr::Image& dragon = s.car.imgDragon(1);
        if (row.dragon) {
            dragon.Top = row.from;
            dragon.Visible = false;
        } else {
            s.car.shpStrip(1).Top = row.from;
        }
        s.rt.tick();
        EXPECT_FALSE(s.rt.error());
        if (!row.dragon) {
            EXPECT_EQ(s.car.shpStrip(1).Top, row.to);
            continue;
        }
        EXPECT_EQ(dragon.Top, row.to);
        bool wrapped = row.to < 0;
        if (wrapped && row.mode == Mode::Normal) {
            // A new column, anywhere the dragon fits, and shown again.
            EXPECT_GE(dragon.Left, 0);
            EXPECT_LE(dragon.Left + dragon.Width, W);
            EXPECT_EQ(dragon.Left, static_cast<zr::Single>(static_cast<int>(dragon.Left)));
            EXPECT_TRUE(dragon.Visible);
        } else {
            EXPECT_EQ(dragon.Left, 10200); // slow motion keeps the column
            EXPECT_FALSE(dragon.Visible);
        }
    }
}

TEST_F(Arcade, ADragonComesBackAnywhereItFitsWithItsCurrentWidth) {
    start_play();
    hero_out_of_reach();
    for (zr::Single width : {1455.0f, 727.0f}) {
        SCOPED_TRACE(width);
        zr::Image& dragon = car.imgDragon(1);
        dragon.Width = width;
        zr::Single least = W, most = -1;
        for (int i = 0; i < 400; ++i) {
            dragon.Top = H - 140;
            rt.tick();
            least = std::min(least, dragon.Left);
            most = std::max(most, dragon.Left);
        }
        EXPECT_GE(least, 0);
        EXPECT_LE(most, W - width);
        EXPECT_GT(most, W - width - 300); // the far right columns come up too
    }
}

// -------------------------------------------------------------------- keys

TEST_F(Arcade, ArrowsSetTheStepAndReleasingAnyKeyStopsTheHero) {
    start_play();
    car.imgMain.Left = 5000;
    rt.key_down(zr::key::Right);
    EXPECT_EQ(car.intMoveX, 200);
    rt.key_down(zr::key::Left); // while right is still held
    EXPECT_EQ(car.intMoveX, -200);
    rt.key_up(zr::key::Right); // left is still down, but the hero stops
    EXPECT_EQ(car.intMoveX, 0);

    rt.key_down(zr::key::Right);
    rt.key_down(zr::key::A); // nothing in hand, bar not full
    rt.tick();
    EXPECT_EQ(car.imgMain.Left, 5200);
    rt.key_up(zr::key::A);
    rt.tick();
    EXPECT_EQ(car.imgMain.Left, 5200);
}

TEST(ArcadeKeys, LetterKeysSpendTheBar) {
    struct Row {
        const char* what;
        int key;
        zr::Single bar;
        int ammo;
        bool banana_in_air;
        // expected
        zr::Single bar_after;
        int ammo_after;
        bool thrown, slow, shrink, ready;
    };
    const std::vector<Row> rows{
        {"A, empty-handed, bar short", zr::key::A, 1934, 0, false, 1934, 0, false, false, false, true},
        {"A collects three, throws nothing", zr::key::A, 1935, 0, false, 0, 3, false, false, false, true},
        {"A with a banana in the air", zr::key::A, 1935, 2, true, 1935, 2, false, false, false, true},
        {"A throws the last banana, bar not full", zr::key::A, 500, 1, false, 0, 0, true, false, false, true},
        {"A throws, and the emptied bar collects nothing", zr::key::A, 1935, 1, false, 0, 0, true, false,
         false, true},
        {"S, bar short", zr::key::S, 1930, 0, false, 1930, 0, false, false, false, true},
        {"S, bar full", zr::key::S, 1935, 0, false, 0, 0, false, true, false, false},
        {"D, bar short", zr::key::D, 1930, 0, false, 1930, 0, false, false, false, true},
        {"D, bar full", zr::key::D, 1935, 0, false, 0, 0, false, false, true, true},
        {"another key", zr::key::Up, 1935, 1, false, 1935, 1, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session s;
        frmCar& car = s.car;
        s.start_play();
        car.shpPowerBar.Width = row.bar;
        car.intAmmo = row.ammo;
        car.imgBanana.Visible = row.banana_in_air;
        car.lblReady.Visible = true;
        s.rt.key_down(row.key);

        EXPECT_EQ(car.shpPowerBar.Width, row.bar_after);
        EXPECT_EQ(car.intAmmo, row.ammo_after);
        EXPECT_EQ(car.lblReady.Visible, row.ready);
        EXPECT_EQ(car.tmrShoot.Enabled(), row.thrown);
        if (row.thrown) {
            // Straight above the hero: left edges aligned, banana resting on its head.
            EXPECT_TRUE(car.imgBanana.Visible);
            EXPECT_EQ(car.imgBanana.Left, hero_rest_left);
            EXPECT_EQ(car.imgBanana.Top, hero_rest_top - 1230);
        } else {
            EXPECT_EQ(car.imgBanana.Visible, row.banana_in_air);
        }
        EXPECT_EQ(car.tmrSlowTime.Enabled(), row.slow);
        EXPECT_EQ(car.tmrSlowMovement.Enabled(), row.slow);
        EXPECT_EQ(car.tmrMovement.Enabled(), !row.slow);
        EXPECT_EQ(car.tmrShrink.Enabled(), row.shrink);
        EXPECT_EQ(car.intMoveX, 0);
    }
}

// -------------------------------------------------------- main tick, score

TEST_F(Arcade, NumbersShowFromTheFirstTickOfPlay) {
    run(30);
    EXPECT_EQ(car.lblScore.Caption + car.lblAmmo.Caption + car.lblLife.Caption, "");
    start_play();
    rt.tick();
    EXPECT_EQ(car.lblScore.Caption, "0");
    EXPECT_EQ(car.lblAmmo.Caption, "0");
    EXPECT_EQ(car.lblLife.Caption, "2");
}

TEST(ArcadeHits, ADragonCornerOnOrInsideTheHeroCostsALife) {
    // The hero stands at its rest place: x 6420..8505, y 9525..11730. The
    // dragon (1455 x 1740) is given where it stands when the main tick
    // looks, after its 140-twip fall in the same tick.
    struct Row {
        const char* what;
        zr::Single left, top;
        bool hit;
    };
    const std::vector<Row> rows{
        {"bottom-left corner on the hero's top-right corner", 8505, 7785, true},
        {"one twip to the right of it", 8506, 7785, false},
        {"one twip above it", 8505, 7784, false},
        {"bottom-right corner on the hero's top-left corner", 4965, 7785, true},
        {"one twip to the left of it", 4964, 7785, false},
        {"top-left corner just inside the bottom-right corner", 8505, 11729, true},
        {"top-right corner just inside the bottom-left corner", 4965, 11729, true},
        {"wholly inside the hero", 6500, 9600, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session s;
        s.start_play();
        s.car.imgDragon(0).Left = row.left;
        s.car.imgDragon(0).Top = row.top - 140;
        s.rt.tick();
        EXPECT_EQ(s.car.cmdContinue.Visible, row.hit);
        EXPECT_EQ(s.car.tmrMain.Enabled(), !row.hit);
        EXPECT_EQ(s.car.intLives, 2);
        EXPECT_FALSE(s.rt.error());
    }
}

TEST(ArcadeHits, EveryCornerFoundInsideCallsThePauseOrTheEndAgain) {
    // With the hero at the far left, the pause puts dragon 2 back at
    // (480, 10200), inside the hero, so the same tick finds another hit
    // after the first; the game-over picture covers every dragon. Repeated
    // calls must leave what one call leaves, and never both procedures.
    struct Row {
        int lives;
        bool paused, over;
    };
    for (const Row& row : std::vector<Row>{{2, true, false}, {1, true, false}, {0, false, true}}) {
        SCOPED_TRACE(row.lives);
        Session s;
        frmCar& car = s.car;
        s.start_play();
        car.intLives = row.lives;
        car.imgMain.Left = 0;
        s.dragon_on_hero();
        s.rt.tick();
        EXPECT_FALSE(s.rt.error());
        EXPECT_EQ(car.intLives, row.lives);
        EXPECT_EQ(car.cmdContinue.Visible, row.paused);
        EXPECT_EQ(car.cmdRestart.Visible, row.over);
        EXPECT_EQ(car.cmdNext.Visible, row.over);
        EXPECT_EQ(s.running(), row.over ? Names{"tmrPower"} : Names{});
        EXPECT_EQ(car.intIndex, 4);
        if (row.paused) {
            expect_dragons_at(car, starting_places);
            EXPECT_EQ(car.imgMain.Left, 0); // the hero stays where it was hit
        }
    }
}

TEST(ArcadeHits, BananaHitsNeedAnEdgeStrictlyInsideTheDragon) {
    // Dragon 0 stands at Left 4000 (1455 wide: 4000..5455 unless shrunk);
    // the banana (1005 wide) at Top 5000. "above" is how far the dragon's
    // bottom edge lies below the banana's top when the main tick looks.
    struct Row {
        const char* what;
        zr::Single dragon_left, dragon_width, banana_left, banana_top;
        bool banana_visible;
        int ammo;
        zr::Single above;
        bool hit;
    };
    const std::vector<Row> rows{
        {"left edge just inside", 4000, 1455, 4001, 5000, true, 1, 1, true},
        {"right edge just inside", 4000, 1455, 2996, 5000, true, 1, 1, true},
        {"left edges level, right edge inside", 4000, 1455, 4000, 5000, true, 1, 1, true},
        {"left edge on the dragon's right edge", 4000, 1455, 5455, 5000, true, 1, 1, false},
        {"right edge on the dragon's left edge", 4000, 1455, 2995, 5000, true, 1, 1, false},
        {"shrunk: left edges level, right edge beyond", 4000, 727, 4000, 5000, true, 1, 1, false},
        {"shrunk: the banana covers it", 4000, 727, 3900, 5000, true, 1, 1, false},
        {"banana top level with the dragon's bottom", 4000, 1455, 4001, 5000, true, 1, 0, false},
        {"no banana in hand", 4000, 1455, 4001, 5000, true, 0, 1, false},
        {"a hidden banana still counts", 4000, 1455, 4001, 5000, false, 1, 1, true},
        {"a parked banana misses a dragon at Left 0", 0, 1455, -1005, -1230, false, 1, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session s;
        frmCar& car = s.car;
        s.start_play();
        zr::Image& dragon = car.imgDragon(0);
        dragon.Left = row.dragon_left;
        dragon.Width = row.dragon_width;
        dragon.Height = row.dragon_width == 727 ? 870 : 1740;
        dragon.Top = row.banana_top + row.above - dragon.Height - 140;
        car.imgBanana.Left = row.banana_left;
        car.imgBanana.Top = row.banana_top;
        car.imgBanana.Visible = row.banana_visible;
        car.intAmmo = row.ammo;
        car.intScore = 7;
        s.rt.tick();

        EXPECT_EQ(dragon.Left, row.dragon_left); // the same column either way
        if (row.hit) {
            EXPECT_EQ(dragon.Top, -100 - dragon.Height);
            EXPECT_FALSE(car.imgBanana.Visible);
            EXPECT_EQ(car.imgBanana.Left, -1005);
            EXPECT_EQ(car.imgBanana.Top, -1230);
        } else {
            EXPECT_EQ(dragon.Top, row.banana_top + row.above - dragon.Height);
            EXPECT_EQ(car.imgBanana.Left, row.banana_left);
            EXPECT_EQ(car.imgBanana.Visible, row.banana_visible);
        }
        EXPECT_EQ(car.intAmmo, row.ammo);
        EXPECT_EQ(car.intScore, 7);
        EXPECT_FALSE(s.rt.error());
    }
}

TEST_F(Arcade, AThrownBananaFliesUpAndStopsOnceAboveTheTop) {
    start_play();
    hero_out_of_reach();
    car.intAmmo = 1;
    rt.key_down(zr::key::A);
    ASSERT_EQ(car.imgBanana.Top, hero_rest_top - 1230); // 8295
    // 150 a tick: hidden on the first tick on which 150 x ticks >= 9525.
    run(63);
    EXPECT_TRUE(car.imgBanana.Visible);
    EXPECT_EQ(car.imgBanana.Top, 8295 - 63 * 150);
    rt.tick();
    EXPECT_FALSE(car.imgBanana.Visible);
    EXPECT_FALSE(car.tmrShoot.Enabled());
    EXPECT_EQ(car.imgBanana.Top, 8295 - 64 * 150);
    EXPECT_EQ(car.imgBanana.Left, car.imgMain.Left);

    // The edge: a banana landing exactly on -Height stops on that tick.
    for (zr::Single top : {-1080.0f, -1079.0f}) {
        SCOPED_TRACE(top);
        car.imgBanana.Visible = true;
        car.imgBanana.Top = top;
        car.tmrShoot.SetEnabled(true);
        rt.tick();
        EXPECT_EQ(car.imgBanana.Visible, top == -1079.0f);
        EXPECT_EQ(car.tmrShoot.Enabled(), top == -1079.0f);
        car.tmrShoot.SetEnabled(false);
    }
}

// Within a tick the main tick comes before the banana's flight, so the
// flight tick that follows a hit finds the banana parked and ends.
TEST_F(Arcade, ABananaThatHitsIsPutAwayAndItsFlightEnds) {
    start_play();
    car.imgMain.Left = 4000;
    car.imgDragon(0).Left = 3500; // the banana's left edge is inside its span
    car.intAmmo = 2;
    press(zr::key::A);
    int ticks = 0;
    while (car.imgBanana.Visible && ticks < 60) {
        rt.tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 60);
    EXPECT_EQ(car.imgDragon(0).Top, -1840);
    EXPECT_EQ(car.imgDragon(0).Left, 3500);
    EXPECT_EQ(car.imgBanana.Left, -1005);
    EXPECT_EQ(car.imgBanana.Top, -1230 - 150);
    EXPECT_FALSE(car.tmrShoot.Enabled());
    EXPECT_EQ(car.intAmmo, 1);
    EXPECT_FALSE(car.cmdContinue.Visible);

    // The next banana flies from the hero again.
    press(zr::key::A);
    rt.tick();
    EXPECT_TRUE(car.imgBanana.Visible);
    EXPECT_EQ(car.imgBanana.Left, 4000);
    EXPECT_EQ(car.imgBanana.Top, hero_rest_top - 1230 - 150);
    EXPECT_EQ(car.intAmmo, 0);
}

TEST_F(Arcade, TheScoreCountsSecondsOfPlay) {
    // Play starts between ticks 1 and 2; tmrScore fires 64 ticks later. The
    // main tick runs before the score clock within a tick, so the label
    // shows the new score one tick later.
    //
    //   ticks of play   intScore   lblScore
    //   63              0          "0"
    //   64              1          "0"
    //   65              1          "1"
    start_play();
    hero_out_of_reach();
    run(63);
    EXPECT_EQ(car.intScore, 0);
    rt.tick();
    EXPECT_EQ(car.intScore, 1);
    EXPECT_EQ(car.lblScore.Caption, "0");
    rt.tick();
    EXPECT_EQ(car.lblScore.Caption, "1");
    run(60 * 64 - 65);
    EXPECT_EQ(car.intScore, 60);
}

TEST_F(Arcade, TheScoreHoldsAtItsLargestValueAndPlayGoesOn) {
    start_play();
    hero_out_of_reach();
    car.intScore = 32766;
    run(64);
    EXPECT_EQ(car.intScore, 32767);
    run(3 * 64);
    EXPECT_FALSE(rt.error());
    EXPECT_EQ(car.intScore, 32767);
    EXPECT_EQ(car.lblScore.Caption, "32767");
    EXPECT_EQ(running(), play_timers);
}

// ------------------------------------------------------ power and abilities

TEST_F(Arcade, ThePowerBarFillsInAboutThreeSecondsAndHoldsFull) {
    start_play();
    hero_out_of_reach();
    run(193);
    EXPECT_EQ(car.shpPowerBar.Width, 1930);
    EXPECT_FALSE(car.lblReady.Visible);
    rt.tick();
    EXPECT_EQ(car.shpPowerBar.Width, 1935);
    EXPECT_TRUE(car.lblReady.Visible);
    run(100);
    EXPECT_EQ(car.shpPowerBar.Width, 1935);

    // Spending it with D leaves the sign up while the bar refills.
    press(zr::key::D);
    EXPECT_EQ(car.shpPowerBar.Width, 0);
    EXPECT_TRUE(car.lblReady.Visible);
}

// D pressed between ticks t and t+1 (tmrPower fires before tmrShrink):
//
//   tick      bar   dragons     tmrPower   tmrShrink
//   t+1       10    727 x 870   off        on, Interval 6999
//   t+448     10    727 x 870   off        on
//   t+449     10    1455 x 1740 on         off
//   t+450     20
TEST_F(Arcade, AShrinkHalvesTheDragonsFor6999Ms) {
    start_play();
    hero_out_of_reach();
    fill_bar();
    press(zr::key::D);
    rt.tick();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.imgDragon(i).Width, 727);
        EXPECT_EQ(car.imgDragon(i).Height, 870);
    }
    EXPECT_EQ(car.shpPowerBar.Width, 10);
    EXPECT_FALSE(car.tmrPower.Enabled());
    EXPECT_EQ(car.tmrShrink.Interval(), 6999);
    EXPECT_EQ(car.intIndex, 4);
    run(447);
    EXPECT_EQ(car.imgDragon(3).Width, 727);
    rt.tick();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.imgDragon(i).Width, 1455);
        EXPECT_EQ(car.imgDragon(i).Height, 1740);
    }
    EXPECT_FALSE(car.tmrShrink.Enabled());
    EXPECT_TRUE(car.tmrPower.Enabled());
    EXPECT_EQ(car.shpPowerBar.Width, 10);
    rt.tick();
    EXPECT_EQ(car.shpPowerBar.Width, 20);
    EXPECT_EQ(car.tmrShrink.Interval(), 1); // armed for the next D
}

TEST_F(Arcade, AShrinkOutlivesALostLifeAndIsRestartedByContinue) {
    // D at t; shrunk on t+1; hit on t+2. Paused, the shrink still ends on
    // t+449 and the bar fills during the pause.
    start_play();
    fill_bar();
    press(zr::key::D);
    rt.tick();
    dragon_on_hero();
    rt.tick();
    ASSERT_TRUE(car.cmdContinue.Visible);
    run(446);
    EXPECT_EQ(car.imgDragon(0).Width, 727);
    rt.tick();
    EXPECT_EQ(car.imgDragon(0).Width, 1455);
    EXPECT_TRUE(car.tmrPower.Enabled());
    run(5);
    EXPECT_EQ(car.shpPowerBar.Width, 60);
    EXPECT_TRUE(car.cmdContinue.Visible);

    // Continue during a shrink: the first power tick re-arms the shrink,
    // which shrinks again on that tick and starts a fresh 6999 ms.
    Session s;
    s.start_play();
    s.fill_bar();
    s.press(zr::key::D);
    s.rt.tick(); // t+1: shrunk
    s.dragon_on_hero();
    s.rt.tick(); // t+2: hit
    ASSERT_TRUE(s.rt.click(s.car.cmdContinue));
    s.hero_out_of_reach();
    s.rt.tick(); // t+3: power +10, shrink again, power off
    EXPECT_EQ(s.car.shpPowerBar.Width, 20);
    EXPECT_FALSE(s.car.tmrPower.Enabled());
    s.run(447); // t+450: would have ended on t+449
    EXPECT_EQ(s.car.imgDragon(0).Width, 727);
    s.rt.tick(); // t+451
    EXPECT_EQ(s.car.imgDragon(0).Width, 1455);
    EXPECT_FALSE(s.rt.error());
}

// S pressed between ticks; tmrSlowMovement fires before tmrSlowTime.
//
//   first slow motion of the run     S at t:  slow ticks t+1 .. t+449
//   (opening tick sets Interval 6999)
//   every later one                  S at u:  slow ticks u+1 .. u+448
TEST_F(Arcade, SlowMotionLasts6999MsAfterItsOpeningTick) {
    start_play();
    hero_out_of_reach();
    fill_bar();
    press(zr::key::S);
    rt.tick();
    EXPECT_EQ(car.tmrSlowTime.Interval(), 6999);
    zr::Single top = car.imgDragon(0).Top;
    rt.tick();
    EXPECT_EQ(car.imgDragon(0).Top, top + 60);

    // Half way, a refilled bar spent on S again keeps slow motion on and
    // does not lengthen it.
    run(200);
    EXPECT_GT(car.shpPowerBar.Width, 1900); // the bar fills during slow motion
    fill_bar();
    car.lblReady.Visible = true;
    press(zr::key::S);
    EXPECT_EQ(car.shpPowerBar.Width, 0);
    EXPECT_FALSE(car.lblReady.Visible);
    EXPECT_EQ(running(), (Names{"tmrSlowMovement", "tmrMain", "tmrScore", "tmrPower", "tmrSlowTime"}));

    run(448 - 202); // tick t+448
    EXPECT_TRUE(car.tmrSlowMovement.Enabled());
    rt.tick(); // t+449
    EXPECT_EQ(running(), play_timers);
    top = car.imgDragon(0).Top;
    rt.tick();
    EXPECT_EQ(car.imgDragon(0).Top, top + 140);

    fill_bar();
    press(zr::key::S);
    run(447);
    EXPECT_TRUE(car.tmrSlowMovement.Enabled());
    rt.tick();
    EXPECT_EQ(running(), play_timers);
}

// --------------------------------------------------- lives and game over

TEST_F(Arcade, ALostLifePausesPlayAndContinueResumesIt) {
    start_play();
    car.imgMain.Left = 3000;
    car.intAmmo = 2;
    press(zr::key::A); // a banana in the air...
    fill_bar();
    press(zr::key::S); // ...and slow motion at the hit
    rt.tick();
    car.imgDragon(0).Left = car.imgMain.Left;
    car.imgDragon(0).Top = 9000 - 60; // above the slow-motion wrap line
    rt.tick();

    // Paused where the hero was hit: only the banana's flight goes on, hidden.
    EXPECT_TRUE(car.cmdContinue.Visible);
    EXPECT_EQ(running(), Names{"tmrShoot"});
    EXPECT_FALSE(car.imgBanana.Visible);
    expect_dragons_at(car, starting_places);
    EXPECT_EQ(car.imgMain.Left, 3000);
    EXPECT_EQ(car.intLives, 2);
    zr::Single bar = car.shpPowerBar.Width;
    Names labels{car.lblScore.Caption, car.lblAmmo.Caption, car.lblLife.Caption};
    run(200);
    expect_dragons_at(car, starting_places);
    EXPECT_EQ(car.shpPowerBar.Width, bar);
    EXPECT_EQ((Names{car.lblScore.Caption, car.lblAmmo.Caption, car.lblLife.Caption}), labels);
    EXPECT_EQ(running(), Names{});

    // Continue resumes at normal speed with the hero at its rest place.
    ASSERT_TRUE(rt.click(car.cmdContinue));
    EXPECT_FALSE(car.cmdContinue.Visible);
    EXPECT_EQ(car.intLives, 1);
    EXPECT_EQ(car.imgMain.Left, hero_rest_left);
    EXPECT_EQ(car.imgMain.Top, hero_rest_top);
    EXPECT_EQ(running(), play_timers);
    rt.tick();
    EXPECT_EQ(car.imgDragon(1).Top, 4200 + 140);
    EXPECT_EQ(car.shpPowerBar.Width, bar + 10);
}

TEST_F(Arcade, AFullBarCanBeSpentDuringThePause) {
    start_play();
    hero_out_of_reach();
    run(200);
    ASSERT_TRUE(car.lblReady.Visible);
    car.imgMain.Left = 6420;
    dragon_on_hero();
    rt.tick();
    ASSERT_TRUE(car.cmdContinue.Visible);
    EXPECT_EQ(car.shpPowerBar.Width, 1935);
    EXPECT_TRUE(car.lblReady.Visible);

    // Slow motion moves the world although play is stopped.
    press(zr::key::S);
    rt.tick();
    EXPECT_EQ(car.imgDragon(1).Top, 4200 + 60);
    EXPECT_EQ(car.intScore, 3);
    EXPECT_TRUE(car.cmdContinue.Visible);
}

TEST_F(Arcade, TheThirdHitEndsTheGameAndRestartBeginsAnew) {
    start_play();
    for (int lives : {1, 0}) {
        dragon_on_hero();
        rt.tick();
        ASSERT_TRUE(rt.click(car.cmdContinue));
        EXPECT_EQ(car.intLives, lives);
    }
    run(70);
    car.intAmmo = 2;
    car.imgBanana.Visible = true;
    dragon_on_hero();
    int score = car.intScore;
    rt.tick();

    // Game over: the picture covers the window, Restart and Next wait.
    EXPECT_EQ(car.imgMain.Picture, "dead.jpg");
    EXPECT_EQ(car.imgMain.Left, 0);
    EXPECT_EQ(car.imgMain.Top, 0);
    EXPECT_EQ(car.imgMain.Width, W);
    EXPECT_EQ(car.imgMain.Height, H);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(car.imgDragon(i).Visible);
    EXPECT_FALSE(car.imgBanana.Visible);
    EXPECT_FALSE(car.shpPowerBar.Visible);
    EXPECT_TRUE(car.cmdRestart.Visible);
    EXPECT_TRUE(car.cmdNext.Visible);
    EXPECT_FALSE(car.cmdContinue.Visible);
    EXPECT_EQ(car.lblLife.Caption, "0");
    EXPECT_EQ(car.lblScore.Caption, std::to_string(score));
    EXPECT_EQ(car.intAmmo, 2);
    // Only the power bar runs on, out of sight, until it is full.
    EXPECT_EQ(running(), Names{"tmrPower"});
    run(300);
    EXPECT_EQ(car.shpPowerBar.Width, 1935);
    EXPECT_TRUE(car.lblReady.Visible);
    EXPECT_EQ(car.intScore, score);

    ASSERT_TRUE(rt.click(car.cmdRestart));
    EXPECT_EQ(car.imgMain.Picture, "hero.jpg");
    EXPECT_EQ(car.imgMain.Width, 2085);
    EXPECT_EQ(car.imgMain.Height, 2205);
    EXPECT_EQ(car.imgMain.Left, hero_rest_left);
    EXPECT_EQ(car.imgMain.Top, hero_rest_top);
    EXPECT_EQ(car.shpPowerBar.Width, 0);
    EXPECT_TRUE(car.shpPowerBar.Visible);
    EXPECT_TRUE(car.lblReady.Visible); // left as it was
    EXPECT_EQ(car.intLives, 2);
    EXPECT_EQ(car.intScore, 0);
    EXPECT_EQ(car.intAmmo, 0);
    EXPECT_FALSE(car.cmdRestart.Visible || car.cmdNext.Visible);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(car.imgDragon(i).Visible);
    expect_dragons_at(car, starting_places);
    EXPECT_EQ(car.intIndex, 4);
    EXPECT_EQ(running(), (Names{"tmrMovement", "tmrMain", "tmrScore", "tmrPower"}));
    rt.tick();
    EXPECT_EQ(car.lblLife.Caption, "2");
    EXPECT_EQ(car.lblScore.Caption, "0");
    EXPECT_EQ(car.shpPowerBar.Width, 10);
}

// ------------------------------------------------------------------- Next

TEST(ArcadeNext, FiveSecondsOfPlayEarnTheTypingBonus) {
    for (int score : {4, 5}) {
        SCOPED_TRACE(score);
        zr::Runtime rt;
        Game game{rt};
        frmCar& car = game.car;
        game.start();
        ASSERT_TRUE(rt.click(game.cover.Command1));
        ASSERT_TRUE(car.Visible());
        rt.tick();
        ASSERT_TRUE(rt.click(car.lblInstructions));
        car.intLives = 0;
        car.intScore = score;
        car.imgDragon(0).Left = car.imgMain.Left;
        car.imgDragon(0).Top = car.imgMain.Top - 140;
        rt.tick();
        ASSERT_TRUE(car.cmdNext.Visible);
        ASSERT_TRUE(rt.click(car.cmdNext));

        EXPECT_FALSE(car.Visible());
        EXPECT_EQ(game.typing.Visible(), score >= 5);
        EXPECT_EQ(game.final_score.Visible(), score < 5);
        EXPECT_EQ(car.lblScore.Caption, std::to_string(score)); // what the final screen reads
        // The hidden screen keeps its power bar filling.
        zr::Single bar = car.shpPowerBar.Width;
        rt.tick();
        EXPECT_EQ(car.shpPowerBar.Width, bar + 10);
        EXPECT_FALSE(rt.error());
    }
}

} // namespace
