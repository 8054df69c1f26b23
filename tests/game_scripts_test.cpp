// Whole games played from the scripts in tests/scripts, as the headless
// driver plays them, and checked at every dump against the game's rules:
// the arcade from its demo to a restart, the short way from the arcade
// straight to the final score, and the long way through the typing bonus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/Session.h"

using nlohmann::ordered_json;
using zr::script::HeadlessRun;

namespace {

HeadlessRun play(const std::string& script) {
    std::ifstream in(std::string(ZORBULON_SCRIPT_DIR) + "/" + script);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in) << "cannot read " << script;
    zr::script::HeadlessOptions options;
    options.music_path = "music.wav";
    return zr::script::run_headless(text.str(), options, script);
}

// "frmCar.imgMain.left" (a control's property), "frmCar.intLives" (a module
// variable) or "frmCar.visible" (the form's own); null when the dump has no
// such value.
ordered_json field(const ordered_json& dump, const std::string& path) {
    size_t first = path.find('.'), last = path.rfind('.');
    std::string form = "/forms/" + path.substr(0, first);
    std::vector<std::string> pointers;
    if (first == last) {
        pointers = {form + "/" + path.substr(first + 1), form + "/variables/" + path.substr(first + 1)};
    } else {
        pointers = {form + "/controls/" + path.substr(first + 1, last - first - 1) + "/" +
                    path.substr(last + 1)};
    }
    for (const std::string& p : pointers) {
        ordered_json::json_pointer pointer(p);
        if (dump.contains(pointer)) return dump.at(pointer);
    }
    return nullptr;
}

struct Expect {
    size_t dump;
    std::string path;
    ordered_json value;
};
using Table = std::vector<Expect>;

void check(const HeadlessRun& run, const Table& table) {
    for (const Expect& e : table) {
        ASSERT_LT(e.dump, run.dumps.size()) << e.path;
        EXPECT_EQ(field(run.dumps[e.dump], e.path), e.value) << "dump " << e.dump << ", " << e.path;
    }
}

// Which of a form's timers are running, in the form's order.
std::vector<std::string> running_timers(const ordered_json& dump, const std::string& form) {
    std::vector<std::string> on;
    for (const auto& [name, control] : dump["forms"][form]["controls"].items())
        if (name.starts_with("tmr") && control["enabled"] == true) on.push_back(name);
    return on;
}
using Names = std::vector<std::string>;

// A window centred on the display: the difference rounded half to even,
// then halved toward zero.
int centred(const ordered_json& screen_size, const ordered_json& window_size) {
    return static_cast<int>(std::nearbyint(screen_size.get<double>() - window_size.get<double>())) / 2;
}

void expect_centred(const ordered_json& dump, const std::string& form) {
    const ordered_json& f = dump["forms"][form];
    EXPECT_EQ(f["left"], centred(dump["screen"]["width"], f["width"])) << form;
    EXPECT_EQ(f["top"], centred(dump["screen"]["height"], f["height"])) << form;
}

bool shown(const ordered_json& dump, const std::string& form) {
    const ordered_json& f = dump["forms"][form];
    return f["loaded"] == true && f["visible"] == true;
}

const char* const dragons[] = {"imgDragon(0)", "imgDragon(1)", "imgDragon(2)", "imgDragon(3)"};
const char* const strips[] = {"shpStrip(0)", "shpStrip(1)", "shpStrip(2)"};

// Where each dragon is put back after a lost life and on Restart.
constexpr int starting_place[4][2] = {{840, 840}, {10200, 4200}, {480, 10200}, {10680, 600}};

void add_dragons_at_starting_places(Table& table, size_t dump) {
    for (int i = 0; i < 4; ++i) {
        table.push_back({dump, std::string("frmCar.") + dragons[i] + ".left", starting_place[i][0]});
        table.push_back({dump, std::string("frmCar.") + dragons[i] + ".top", starting_place[i][1]});
    }
}

void add_dragon_sizes(Table& table, size_t dump, int width, int height) {
    for (const char* d : dragons) {
        table.push_back({dump, std::string("frmCar.") + d + ".width", width});
        table.push_back({dump, std::string("frmCar.") + d + ".height", height});
    }
}

template <size_t N>
void add_all(Table& table, size_t dump, const char* const (&names)[N], const char* property,
             const ordered_json& v) {
    for (const char* n : names)
        table.push_back({dump, std::string("frmCar.") + n + "." + property, v});
}

// ---------------------------------------------------------------- arcade

// The dumps of arcade_game.script, in order.
enum ArcadeDump : size_t {
    DemoStepsLeft,
    DemoAtRightEdge,
    PlayStarts,
    PlaySteps,
    BananasCollected,
    BananaThrown,
    BananaHit,
    SlowFirstTick,
    LostBananaGone,
    LostBananaHits,
    BarOneShort,
    BarFull,
    SlowLastTick,
    SlowOver,
    Shrunk,
    CaughtWhileShrunk,
    ShrinkLastTick,
    ShrinkOver,
    FirstContinue,
    SecondHit,
    SecondContinue,
    GameOver,
    Restarted,
    AfterRestartStep,
    ArcadeDumps
};

const HeadlessRun& arcade() {
    static const HeadlessRun run = play("arcade_game.script");
    return run;
}

TEST(ArcadeGame, PlaysThroughWithEveryDump) {
    const HeadlessRun& run = arcade();
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    expect_centred(run.dumps[DemoStepsLeft], "frmCar");
    EXPECT_EQ(run.dumps[DemoStepsLeft]["forms"]["frmCar"]["width"], 12840);
    EXPECT_EQ(run.dumps[DemoStepsLeft]["forms"]["frmCar"]["height"], 11730);
    // The keys reach the game itself whenever play needs them: no button
    // keeps the focus after it has been clicked and hidden.
    for (size_t d : {DemoStepsLeft, PlaySteps, CaughtWhileShrunk, FirstContinue, SecondHit, Restarted})
        EXPECT_EQ(run.dumps[d]["forms"]["frmCar"]["focus"], "frmCar") << "dump " << d;
}

// The demo: instructions over the playfield, dragons and strips hidden, the
// hero movable and held inside the window, the hidden strips scrolling.
TEST(ArcadeGame, DemoShowsTheInstructionsAndLetsTheHeroMove) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    for (size_t d : {DemoStepsLeft, DemoAtRightEdge}) {
        const ordered_json& label = run.dumps[d]["forms"]["frmCar"]["controls"]["lblInstructions"];
        EXPECT_EQ(label["visible"], true);
        EXPECT_EQ(label["left"], 180);
        EXPECT_EQ(label["top"], 1400);
        EXPECT_EQ(label["width"], 12075);
        EXPECT_EQ(label["height"], 7740);
        std::string caption = label["caption"];
        EXPECT_TRUE(caption.starts_with("Move left and right with the arrow keys.")) << caption;
        EXPECT_TRUE(caption.ends_with("Click these instructions to start the game.")) << caption;
        EXPECT_EQ(running_timers(run.dumps[d], "frmCar"), Names{"tmrPreGame"});
    }
    Table table = {
        // Five ticks of the left arrow from the layout's 5280; the letter
        // keys found an empty bar and no bananas.
        {DemoStepsLeft, "frmCar.imgMain.left", 4280},
        {DemoStepsLeft, "frmCar.imgMain.top", 9525},
        {DemoStepsLeft, "frmCar.intAmmo", 0},
        {DemoStepsLeft, "frmCar.shpPowerBar.width", 0},
        {DemoStepsLeft, "frmCar.lblScore.caption", ""},
        {DemoStepsLeft, "frmCar.lblAmmo.caption", ""},
        {DemoStepsLeft, "frmCar.lblLife.caption", ""},
        // Nine demo ticks of 100 twips.
        {DemoStepsLeft, "frmCar.shpStrip(0).top", 120 + 900},
        {DemoStepsLeft, "frmCar.shpStrip(1).top", 4440 + 900},
        {DemoStepsLeft, "frmCar.shpStrip(2).top", 9120 + 900},
        // The right edge stops on the outer width: 12840 - 2085.
        {DemoAtRightEdge, "frmCar.imgMain.left", 10755},
        // 49 ticks: the lowest strip reached the outer height on the 27th
        // tick, went to -1215 and has come down 22 ticks since.
        {DemoAtRightEdge, "frmCar.shpStrip(0).top", 120 + 4900},
        {DemoAtRightEdge, "frmCar.shpStrip(1).top", 4440 + 4900},
        {DemoAtRightEdge, "frmCar.shpStrip(2).top", -1215 + 2200},
    };
    for (size_t d : {DemoStepsLeft, DemoAtRightEdge}) {
        add_all(table, d, dragons, "visible", false);
        add_all(table, d, strips, "visible", false);
    }
    check(run, table);
}

TEST(ArcadeGame, ClickOnTheInstructionsStartsPlay) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    EXPECT_EQ(running_timers(run.dumps[PlayStarts], "frmCar"),
              (Names{"tmrMovement", "tmrMain", "tmrScore", "tmrPower"}));
    Table table = {
        {PlayStarts, "frmCar.lblInstructions.visible", false},
        // The middle of the outer width, whatever the demo did.
        {PlayStarts, "frmCar.imgMain.left", 6420},
        // The dragons where the layout put them.
        {PlayStarts, "frmCar.imgDragon(0).left", 2400},
        {PlayStarts, "frmCar.imgDragon(0).top", 240},
        {PlayStarts, "frmCar.imgDragon(1).left", 10200},
        {PlayStarts, "frmCar.imgDragon(1).top", 4200},
        {PlayStarts, "frmCar.imgDragon(2).left", 480},
        {PlayStarts, "frmCar.imgDragon(2).top", 10200},
        {PlayStarts, "frmCar.imgDragon(3).left", 10680},
        {PlayStarts, "frmCar.imgDragon(3).top", 600},
        // The strips where the demo left them.
        {PlayStarts, "frmCar.shpStrip(0).top", 5020},
        {PlayStarts, "frmCar.shpStrip(1).top", 9340},
        {PlayStarts, "frmCar.shpStrip(2).top", 985},
        // Three ticks: the hero 200 a tick, dragons 140, strips 100.
        {PlaySteps, "frmCar.imgMain.left", 6420 - 600},
        {PlaySteps, "frmCar.imgDragon(0).top", 240 + 420},
        {PlaySteps, "frmCar.imgDragon(1).top", 4200 + 420},
        {PlaySteps, "frmCar.imgDragon(2).top", 10200 + 420},
        {PlaySteps, "frmCar.imgDragon(3).top", 600 + 420},
        {PlaySteps, "frmCar.shpStrip(0).top", 5020 + 300},
        {PlaySteps, "frmCar.shpStrip(1).top", 9340 + 300},
        {PlaySteps, "frmCar.shpStrip(2).top", 985 + 300},
        {PlaySteps, "frmCar.lblScore.caption", "0"},
        {PlaySteps, "frmCar.lblAmmo.caption", "0"},
        {PlaySteps, "frmCar.lblLife.caption", "2"},
    };
    add_all(table, PlayStarts, dragons, "visible", true);
    add_all(table, PlayStarts, strips, "visible", true);
    check(run, table);
}

TEST(ArcadeGame, BananasKnockDragonsBackWithoutCostingABanana) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    check(run, {
                   // A on a full bar: three bananas, the bar spent, nothing thrown.
                   {BananasCollected, "frmCar.intAmmo", 3},
                   {BananasCollected, "frmCar.shpPowerBar.width", 0},
                   {BananasCollected, "frmCar.imgBanana.visible", false},
                   {BananasCollected, "frmCar.tmrShoot.enabled", false},
                   // A again throws one from the hero's head: 9525 - 1230.
                   {BananaThrown, "frmCar.imgBanana.left", 5820},
                   {BananaThrown, "frmCar.imgBanana.top", 8295},
                   {BananaThrown, "frmCar.imgBanana.visible", true},
                   {BananaThrown, "frmCar.tmrShoot.enabled", true},
                   {BananaThrown, "frmCar.intAmmo", 2},
                   // The hit: the dragon's bottom 100 above the top edge, in
                   // its own column. The banana was parked at (-1005, -1230);
                   // the flight's next step took it 150 higher and stopped.
                   {BananaHit, "frmCar.imgDragon(1).left", 5500},
                   {BananaHit, "frmCar.imgDragon(1).top", -100 - 1740},
                   {BananaHit, "frmCar.imgBanana.visible", false},
                   {BananaHit, "frmCar.imgBanana.left", -1005},
                   {BananaHit, "frmCar.imgBanana.top", -1230 - 150},
                   {BananaHit, "frmCar.tmrShoot.enabled", false},
                   {BananaHit, "frmCar.intAmmo", 2},
                   {BananaHit, "frmCar.lblAmmo.caption", "2"},
                   {BananaHit, "frmCar.intScore", 0},
                   {BananaHit, "frmCar.intLives", 2},
                   // The second banana left the top on its 64th tick
                   // (8295 - 64 * 150) and lies hidden in its column.
                   {LostBananaGone, "frmCar.imgBanana.visible", false},
                   {LostBananaGone, "frmCar.imgBanana.left", 5820},
                   {LostBananaGone, "frmCar.imgBanana.top", 8295 - 64 * 150},
                   {LostBananaGone, "frmCar.tmrShoot.enabled", false},
                   {LostBananaGone, "frmCar.intAmmo", 1},
                   // It still knocks back a dragon that comes into its
                   // column, and stays parked: its flight is over.
                   {LostBananaHits, "frmCar.imgDragon(1).left", 5500},
                   {LostBananaHits, "frmCar.imgDragon(1).top", -100 - 1740},
                   {LostBananaHits, "frmCar.imgBanana.left", -1005},
                   {LostBananaHits, "frmCar.imgBanana.top", -1230},
                   {LostBananaHits, "frmCar.imgBanana.visible", false},
                   {LostBananaHits, "frmCar.intAmmo", 1},
                   {LostBananaHits, "frmCar.intLives", 2},
               });
}

TEST(ArcadeGame, SlowMotionSlowsTheDragonsForOneTickAnd6999Milliseconds) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    for (size_t d : {SlowFirstTick, SlowLastTick})
        EXPECT_EQ(running_timers(run.dumps[d], "frmCar"),
                  (Names{"tmrSlowMovement", "tmrMain", "tmrScore", "tmrPower", "tmrSlowTime"}))
            << "dump " << d;
    EXPECT_EQ(running_timers(run.dumps[SlowOver], "frmCar"),
              (Names{"tmrMovement", "tmrMain", "tmrScore", "tmrPower"}));
    Table table = {
        // S spent the bar and hid the sign; one tick of filling since.
        {SlowFirstTick, "frmCar.shpPowerBar.width", 10},
        {SlowFirstTick, "frmCar.lblReady.visible", false},
        // One slow tick from where the banana hit left them: dragons 60,
        // strips 50. Dragon 2 (10760) and strip 1 (9740) were past the slow
        // wrap lines, 9100 and 9075, and went back above the top; the dragon
        // in its own column.
        {SlowFirstTick, "frmCar.imgDragon(0).top", 800 + 60},
        {SlowFirstTick, "frmCar.imgDragon(1).top", -1840 + 60},
        {SlowFirstTick, "frmCar.imgDragon(3).top", 1160 + 60},
        {SlowFirstTick, "frmCar.imgDragon(2).top", -1740},
        {SlowFirstTick, "frmCar.shpStrip(0).top", 5420 + 50},
        {SlowFirstTick, "frmCar.shpStrip(1).top", -1215},
        {SlowFirstTick, "frmCar.shpStrip(2).top", 1385 + 50},
        // The hero is not slowed: 13 ticks of 200 to the left.
        {BarOneShort, "frmCar.imgMain.left", 5820 - 13 * 200},
        // The throw emptied the bar; 193 ticks later it reads 1930, on the
        // 194th it is full and shows READY!!!.
        {BarOneShort, "frmCar.shpPowerBar.width", 1930},
        {BarOneShort, "frmCar.lblReady.visible", false},
        {BarFull, "frmCar.shpPowerBar.width", 1935},
        {BarFull, "frmCar.lblReady.visible", true},
        {SlowLastTick, "frmCar.tmrSlowTime.interval", 6999},
        {SlowOver, "frmCar.tmrSlowTime.interval", 6999},
        {SlowOver, "frmCar.intLives", 2},
    };
    // In slow motion a dragon that goes back to the top keeps its column;
    // each has done so at least twice by the last slow tick.
    for (size_t d = SlowFirstTick; d <= SlowOver; ++d) {
        table.push_back({d, "frmCar.imgDragon(0).left", 1000});
        table.push_back({d, "frmCar.imgDragon(1).left", d < LostBananaHits ? 3000 : 5500});
        table.push_back({d, "frmCar.imgDragon(2).left", 9000});
        table.push_back({d, "frmCar.imgDragon(3).left", 11000});
    }
    check(run, table);
}

// The shrink runs its course even while play waits for Continue.
TEST(ArcadeGame, ShrinkHalvesTheDragonsFor6999Milliseconds) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    EXPECT_EQ(running_timers(run.dumps[Shrunk], "frmCar"),
              (Names{"tmrMovement", "tmrMain", "tmrScore", "tmrShrink"}));
    for (size_t d : {CaughtWhileShrunk, ShrinkLastTick})
        EXPECT_EQ(running_timers(run.dumps[d], "frmCar"), Names{"tmrShrink"}) << "dump " << d;
    EXPECT_EQ(running_timers(run.dumps[ShrinkOver], "frmCar"), Names{"tmrPower"});
    Table table = {
        // D spent the full bar; the bar filled once more before the shrink
        // stopped it.
        {Shrunk, "frmCar.shpPowerBar.width", 10},
        {Shrunk, "frmCar.tmrShrink.interval", 6999},
        // Caught while shrunk: play pauses with Continue, the lives unspent.
        {CaughtWhileShrunk, "frmCar.cmdContinue.visible", true},
        {CaughtWhileShrunk, "frmCar.intLives", 2},
        {CaughtWhileShrunk, "frmCar.lblLife.caption", "2"},
        {CaughtWhileShrunk, "frmCar.imgMain.left", 3220},
        {ShrinkLastTick, "frmCar.shpPowerBar.width", 10},
        {ShrinkOver, "frmCar.tmrShrink.interval", 6999},
        {ShrinkOver, "frmCar.shpPowerBar.width", 10},
        {ShrinkOver, "frmCar.cmdContinue.visible", true},
    };
    for (size_t d : {Shrunk, CaughtWhileShrunk, ShrinkLastTick})
        add_dragon_sizes(table, d, 727, 870);
    add_dragon_sizes(table, ShrinkOver, 1455, 1740);
    add_dragons_at_starting_places(table, CaughtWhileShrunk);
    add_dragons_at_starting_places(table, ShrinkOver);
    check(run, table);
}

TEST(ArcadeGame, EachContinueCostsALifeAndPutsEveryoneBack) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    for (size_t d : {FirstContinue, SecondContinue})
        EXPECT_EQ(running_timers(run.dumps[d], "frmCar"),
                  (Names{"tmrMovement", "tmrMain", "tmrScore", "tmrPower"}))
            << "dump " << d;
    EXPECT_TRUE(running_timers(run.dumps[SecondHit], "frmCar").empty());
    Table table = {
        {FirstContinue, "frmCar.intLives", 1},
        {FirstContinue, "frmCar.imgMain.left", 6420},
        {FirstContinue, "frmCar.imgMain.top", 9525},
        {FirstContinue, "frmCar.cmdContinue.visible", false},
        // The bar filled for the ten ticks between the end of the shrink
        // and Continue.
        {FirstContinue, "frmCar.shpPowerBar.width", 110},
        // Five steps right, then caught: the pause keeps the hero there.
        {SecondHit, "frmCar.imgMain.left", 6420 + 1000},
        {SecondHit, "frmCar.cmdContinue.visible", true},
        {SecondHit, "frmCar.intLives", 1},
        {SecondHit, "frmCar.lblLife.caption", "1"},
        {SecondContinue, "frmCar.intLives", 0},
        {SecondContinue, "frmCar.imgMain.left", 6420},
        {SecondContinue, "frmCar.imgMain.top", 9525},
        {SecondContinue, "frmCar.cmdContinue.visible", false},
    };
    for (size_t d : {FirstContinue, SecondHit, SecondContinue}) {
        add_dragons_at_starting_places(table, d);
        add_dragon_sizes(table, d, 1455, 1740);
    }
    check(run, table);
}

TEST(ArcadeGame, GameOverShowsTheLossAndRestartBeginsAfresh) {
    const HeadlessRun& run = arcade();
    ASSERT_EQ(run.dumps.size(), ArcadeDumps);
    // The hidden bar keeps filling after the game is over.
    EXPECT_EQ(running_timers(run.dumps[GameOver], "frmCar"), Names{"tmrPower"});
    EXPECT_EQ(running_timers(run.dumps[Restarted], "frmCar"),
              (Names{"tmrMovement", "tmrMain", "tmrScore", "tmrPower"}));
    Table table = {
        // The game-over picture over the whole window, outer size.
        {GameOver, "frmCar.imgMain.picture", "dead.jpg"},
        {GameOver, "frmCar.imgMain.left", 0},
        {GameOver, "frmCar.imgMain.top", 0},
        {GameOver, "frmCar.imgMain.width", 12840},
        {GameOver, "frmCar.imgMain.height", 11730},
        {GameOver, "frmCar.imgBanana.visible", false},
        {GameOver, "frmCar.shpPowerBar.visible", false},
        {GameOver, "frmCar.cmdRestart.visible", true},
        {GameOver, "frmCar.cmdNext.visible", true},
        {GameOver, "frmCar.cmdContinue.visible", false},
        {GameOver, "frmCar.intLives", 0},
        {GameOver, "frmCar.lblLife.caption", "0"},
        // Seven whole seconds from the start of play to the first hit, and
        // under a second of play after each Continue.
        {GameOver, "frmCar.intScore", 7},
        {GameOver, "frmCar.lblScore.caption", "7"},
        // Restart: the hero's own picture at its rest place, a new game.
        {Restarted, "frmCar.imgMain.picture", "hero.jpg"},
        {Restarted, "frmCar.imgMain.left", 6420},
        {Restarted, "frmCar.imgMain.top", 9525},
        {Restarted, "frmCar.imgMain.width", 2085},
        {Restarted, "frmCar.imgMain.height", 2205},
        {Restarted, "frmCar.intScore", 0},
        {Restarted, "frmCar.intAmmo", 0},
        {Restarted, "frmCar.intLives", 2},
        {Restarted, "frmCar.shpPowerBar.width", 0},
        {Restarted, "frmCar.shpPowerBar.visible", true},
        {Restarted, "frmCar.cmdRestart.visible", false},
        {Restarted, "frmCar.cmdNext.visible", false},
        // The next tick: the numbers rewritten, the bar filling, and the
        // arrow keys moving the hero again.
        {AfterRestartStep, "frmCar.lblScore.caption", "0"},
        {AfterRestartStep, "frmCar.lblAmmo.caption", "0"},
        {AfterRestartStep, "frmCar.lblLife.caption", "2"},
        {AfterRestartStep, "frmCar.shpPowerBar.width", 10},
        {AfterRestartStep, "frmCar.imgMain.left", 6420 - 200},
    };
    add_all(table, GameOver, dragons, "visible", false);
    add_all(table, Restarted, dragons, "visible", true);
    add_dragons_at_starting_places(table, Restarted);
    check(run, table);
}

// ----------------------------------------------------------- short route

enum ShortDump : size_t { ShortGameOver, ShortFinalShown, ShortRevealed, ShortDumps };

TEST(ShortRoute, UnderFivePointsGoesStraightToTheFinalScoreAndEnds) {
    HeadlessRun run = play("short_route.script");
    // "End the Show" ended the program: the dump after it never ran.
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.dumps.size(), ShortDumps);

    const ordered_json& shown_final = run.dumps[ShortFinalShown];
    EXPECT_FALSE(shown(shown_final, "frmCar"));
    EXPECT_FALSE(shown(shown_final, "frmTyping"));
    EXPECT_TRUE(shown(shown_final, "frmFinalScore"));
    expect_centred(shown_final, "frmFinalScore");
    check(run, {
                   // Three one-second stretches of play, three hits.
                   {ShortGameOver, "frmCar.intScore", 3},
                   {ShortGameOver, "frmCar.intLives", 0},
                   {ShortGameOver, "frmCar.cmdNext.visible", true},
                   // The total is worked out on loading and kept hidden; the
                   // typing score, never played, counts as 0.
                   {ShortFinalShown, "frmCar.lblScore.caption", "3"},
                   {ShortFinalShown, "frmFinalScore.intArcadeScore", 3},
                   {ShortFinalShown, "frmFinalScore.intBonusScore", 0},
                   {ShortFinalShown, "frmFinalScore.intTotalScore", 3},
                   {ShortFinalShown, "frmFinalScore.lblScore.caption", "3"},
                   {ShortFinalShown, "frmFinalScore.lblScore.visible", false},
                   {ShortFinalShown, "frmFinalScore.imgVelmo.visible", false},
                   {ShortFinalShown, "frmFinalScore.cmdExit.visible", false},
                   {ShortFinalShown, "frmFinalScore.cmdReveal.visible", true},
                   {ShortFinalShown, "frmFinalScore.lblStuff.visible", true},
                   {ShortFinalShown, "frmFinalScore.focus", "cmdReveal"},
                   {ShortFinalShown, "frmFinalScore.default", nullptr},
                   // Reveal, clicked twice.
                   {ShortRevealed, "frmFinalScore.lblScore.caption", "3"},
                   {ShortRevealed, "frmFinalScore.lblScore.visible", true},
                   {ShortRevealed, "frmFinalScore.imgVelmo.visible", true},
                   {ShortRevealed, "frmFinalScore.cmdExit.visible", true},
                   {ShortRevealed, "frmFinalScore.cmdReveal.visible", true},
                   {ShortRevealed, "frmFinalScore.cmdReveal.enabled", true},
                   {ShortRevealed, "frmFinalScore.intTotalScore", 3},
               });
}

// ----------------------------------------------------------- bonus route

enum BonusDump : size_t {
    FiveSeconds,
    TypingOpens,
    TypingStarted,
    WrongEntries,
    RightEntries,
    BootyDrops,
    WizardRises,
    QuenlowClimbs,
    ThunderdomeCrosses,
    CheeseClimbs,
    LastPhraseLeaving,
    PhrasesDone,
    BonusFinalShown,
    BonusRevealed,
    BonusDumps
};

const HeadlessRun& bonus() {
    static const HeadlessRun run = play("bonus_route.script");
    return run;
}

TEST(BonusRoute, FivePointsOpenTheTypingChallenge) {
    const HeadlessRun& run = bonus();
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), BonusDumps);

    const ordered_json& five = run.dumps[FiveSeconds];
    ASSERT_EQ(field(five, "frmCar.intLives"), 2) << "a dragon reached the hero in the first five seconds: "
                                                    "the seed no longer gives the script a clear field";
    EXPECT_EQ(field(five, "frmCar.intScore"), 5);
    // The label shows the score as of the latest main tick: 5, or 4 if the
    // fifth point came after it on the same tick.
    ordered_json label = field(five, "frmCar.lblScore.caption");
    EXPECT_TRUE(label == "5" || label == "4") << label;

    const ordered_json& opens = run.dumps[TypingOpens];
    EXPECT_FALSE(shown(opens, "frmCar"));
    EXPECT_TRUE(shown(opens, "frmTyping"));
    EXPECT_FALSE(shown(opens, "frmFinalScore"));
    expect_centred(opens, "frmTyping");
    EXPECT_TRUE(running_timers(opens, "frmTyping").empty());
    check(run, {
                   {FiveSeconds, "frmCar.shpPowerBar.width", 1935},
                   {FiveSeconds, "frmCar.lblReady.visible", true},
                   {TypingOpens, "frmCar.intScore", 5},
                   {TypingOpens, "frmCar.lblScore.caption", "5"},
                   {TypingOpens, "frmTyping.focus", "cmdStart"},
                   {TypingOpens, "frmTyping.default", "cmdStart"},
                   {TypingOpens, "frmTyping.txtType.enabled", false},
                   {TypingOpens, "frmTyping.txtType.text", ""},
                   {TypingOpens, "frmTyping.cmdEnter.enabled", false},
                   {TypingOpens, "frmTyping.cmdNext.visible", false},
                   {TypingOpens, "frmTyping.lblInstructions.visible", true},
                   {TypingOpens, "frmTyping.lblScore.caption", ""},
                   {TypingOpens, "frmTyping.lblBox.caption", ""},
               });
}

// Only the exact phrase on screen scores, as often as it is entered while
// it is there. The box is cleared by every entry and every hand-over.
TEST(BonusRoute, OnlyExactEntriesOfThePhraseOnScreenScore) {
    const HeadlessRun& run = bonus();
    ASSERT_EQ(run.dumps.size(), BonusDumps);
    EXPECT_EQ(running_timers(run.dumps[TypingStarted], "frmTyping"), (Names{"tmrBox", "tmrMain"}));
    check(run, {
                   // The Enter key pressed START: ENTER is now the default
                   // button and the box has the keyboard. "Cool" waits just
                   // beyond the right edge (the window's outer width).
                   {TypingStarted, "frmTyping.cmdStart.visible", false},
                   {TypingStarted, "frmTyping.cmdEnter.enabled", true},
                   {TypingStarted, "frmTyping.default", "cmdEnter"},
                   {TypingStarted, "frmTyping.txtType.enabled", true},
                   {TypingStarted, "frmTyping.focus", "txtType"},
                   {TypingStarted, "frmTyping.lblInstructions.visible", false},
                   {TypingStarted, "frmTyping.lblBox.caption", "Cool"},
                   {TypingStarted, "frmTyping.lblBox.left", 11085},
                   {TypingStarted, "frmTyping.lblBox.top", 960},
                   {TypingStarted, "frmTyping.lblScore.caption", ""},
                   // "cool", "Cool " and an empty entry.
                   {WrongEntries, "frmTyping.intBonusScore", 0},
                   {WrongEntries, "frmTyping.lblScore.caption", "0"},
                   {WrongEntries, "frmTyping.txtType.text", ""},
                   {WrongEntries, "frmTyping.focus", "txtType"},
                   {WrongEntries, "frmTyping.lblBox.left", 11085 - 100},
                   // "Cool" twice, then "Coo" left unsent.
                   {RightEntries, "frmTyping.intBonusScore", 2},
                   {RightEntries, "frmTyping.txtType.text", "Coo"},
                   // The hand-over to "Booty" dropped "Coo"; then "Cool"
                   // scored nothing and "Booty" one point.
                   {BootyDrops, "frmTyping.txtType.text", ""},
                   {BootyDrops, "frmTyping.intBonusScore", 2},
                   {BootyDrops, "frmTyping.lblScore.caption", "2"},
                   {WizardRises, "frmTyping.intBonusScore", 3},
                   {QuenlowClimbs, "frmTyping.intBonusScore", 4},
                   // Without the full stop it did not count.
                   {ThunderdomeCrosses, "frmTyping.intBonusScore", 5},
                   {CheeseClimbs, "frmTyping.intBonusScore", 6},
                   {LastPhraseLeaving, "frmTyping.intBonusScore", 7},
                   {LastPhraseLeaving, "frmTyping.lblScore.caption", "7"},
               });
}

// Each phrase takes over on the tick its predecessor has finished its
// path, and moves one step on that same tick. Every hand-over drops what
// the player had half typed.
TEST(BonusRoute, SixPhrasesFlyTheirPathsAndThenNextShows) {
    const HeadlessRun& run = bonus();
    ASSERT_EQ(run.dumps.size(), BonusDumps);
    struct Phrase {
        size_t dump;
        const char* caption;
        int left, top, step_x, step_y;
    };
    // W 11085, H 9285: the typing window's outer size.
    for (const Phrase& p : std::vector<Phrase>{
             // 193 ticks after START: 11085 - 192 * 100 + 8055 <= 0.
             {BootyDrops, "Booty", 0, 0 + 65, 0, 65},
             // 89 ticks later: 89 * 65 + 975 >= 6720, the floor line.
             {WizardRises, "Wonderful Wizard of Oz", 0, 6720 - 20, 0, -20},
             // 385 ticks later: 6720 - 385 * 20 + 975 <= 0.
             {QuenlowClimbs, "Mr. Quenlow makes my day", 11085 - 26, 5670 - 10, -26, -10},
             // 665 ticks later: 5670 - 665 * 10 + 975 <= 0.
             {ThunderdomeCrosses, "Beyond the Thunderdome", -8055 + 30, 3000, 30, 0},
             // 638 ticks later: -8055 + 638 * 30 >= 11085.
             {CheeseClimbs, "Cheese Wheel Mustache", 11085 - 50, 9285 - 30, -50, -30},
         }) {
        SCOPED_TRACE(p.caption);
        check(run, {
                       {p.dump, "frmTyping.lblBox.caption", p.caption},
                       {p.dump, "frmTyping.lblBox.left", p.left},
                       {p.dump, "frmTyping.lblBox.top", p.top},
                       {p.dump, "frmTyping.intSpeedX", p.step_x},
                       {p.dump, "frmTyping.intSpeedY", p.step_y},
                       {p.dump, "frmTyping.txtType.text", ""},
                       {p.dump, "frmTyping.cmdNext.visible", false},
                       {p.dump, "frmTyping.cmdEnter.enabled", true},
                   });
    }
    check(run, {
                   // 382 ticks after the last hand-over it is not yet gone
                   // (11085 - 382 * 50 > -8055); on the 383rd it is.
                   {LastPhraseLeaving, "frmTyping.cmdNext.visible", false},
                   {LastPhraseLeaving, "frmTyping.cmdEnter.enabled", true},
                   {PhrasesDone, "frmTyping.cmdNext.visible", true},
                   {PhrasesDone, "frmTyping.cmdEnter.enabled", false},
                   // Neither the Enter key nor a click on ENTER scores now;
                   // the typing stays in the box.
                   {PhrasesDone, "frmTyping.intBonusScore", 7},
                   {PhrasesDone, "frmTyping.txtType.text", "Cheese Wheel Mustache"},
               });
}

TEST(BonusRoute, FinalScoreAddsBothScoresAndTheShowEnds) {
    const HeadlessRun& run = bonus();
    // "End the Show" ended the program: the dump after it never ran.
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), BonusDumps);
    const ordered_json& final_shown = run.dumps[BonusFinalShown];
    EXPECT_FALSE(shown(final_shown, "frmTyping"));
    EXPECT_TRUE(shown(final_shown, "frmFinalScore"));
    expect_centred(final_shown, "frmFinalScore");
    // The hidden typing screen's timers go on.
    EXPECT_EQ(running_timers(final_shown, "frmTyping"), (Names{"tmrBox", "tmrMain"}));
    check(run, {
                   {BonusFinalShown, "frmFinalScore.intArcadeScore", 5},
                   {BonusFinalShown, "frmFinalScore.intBonusScore", 7},
                   {BonusFinalShown, "frmFinalScore.intTotalScore", 12},
                   {BonusFinalShown, "frmFinalScore.lblScore.caption", "12"},
                   {BonusFinalShown, "frmFinalScore.lblScore.visible", false},
                   {BonusFinalShown, "frmFinalScore.focus", "cmdReveal"},
                   {BonusRevealed, "frmFinalScore.lblScore.caption", "12"},
                   {BonusRevealed, "frmFinalScore.lblScore.visible", true},
                   {BonusRevealed, "frmFinalScore.imgVelmo.visible", true},
                   {BonusRevealed, "frmFinalScore.cmdExit.visible", true},
               });
}

} // namespace
