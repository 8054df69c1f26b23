// The typing challenge, played through the runtime's input as a player
// would: START, typing, Enter, clicks, the clock and resizing the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "runtime/Inspect.h"
#include "runtime/KeyCodes.h"

namespace {

const std::vector<std::string> phrases = {"Cool",
                                          "Booty",
                                          "Wonderful Wizard of Oz",
                                          "Mr. Quenlow makes my day",
                                          "Beyond the Thunderdome",
                                          "Cheese Wheel Mustache"};

// The window's outer size as laid out: client area plus frame and caption.
constexpr float W = 10755 + 330;
constexpr float H = 8565 + 720;

struct TypingTest : ::testing::Test {
    zr::Runtime rt;
    Game game{rt};
    frmTyping& typing = game.typing;

    void SetUp() override { typing.SetVisible(true); }

    void start() { ASSERT_TRUE(rt.click(typing.cmdStart)); }

    void submit(const std::string& text) {
        rt.type_text(text);
        rt.key_down(zr::key::Return);
    }

    // The score as the player sees it, which the next tick writes.
    std::string shown_score() {
        rt.tick();
        return typing.lblScore.Caption;
    }

    // Ticks until the flying label shows the phrase; the number of ticks
    // taken, or -1 when it never comes.
    int tick_until(const std::string& phrase, int limit = 3000) {
        for (int n = 1; n <= limit; ++n) {
            rt.tick();
            if (typing.lblBox.Caption == phrase) return n;
        }
        return -1;
    }

    // Ticks until the last phrase has gone and Next is offered.
    void finish() {
        ASSERT_GT(tick_until(phrases.back()), 0);
        for (int n = 0; n < 1000 && !typing.cmdNext.Visible; ++n)
            rt.tick();
        ASSERT_TRUE(typing.cmdNext.Visible);
    }
};

TEST_F(TypingTest, WaitsForStartWithTheEntryClosed) {
    EXPECT_EQ(typing.Left(), 8857); // centred on the 28800 x 16200 display
    EXPECT_EQ(typing.Top(), 3457);
    EXPECT_EQ(typing.focus(), &typing.cmdStart);
    EXPECT_EQ(typing.default_button(), &typing.cmdStart);
    EXPECT_FALSE(typing.txtType.Enabled);
    EXPECT_FALSE(typing.cmdEnter.Enabled);
    EXPECT_FALSE(typing.cmdNext.Visible);
    EXPECT_TRUE(typing.lblInstructions.Visible);
    EXPECT_EQ(typing.lblScore.Caption, "");
    EXPECT_EQ(typing.lblBox.Caption, "");

    // Nothing moves and nothing can be typed before START.
    rt.type_text("Cool");
    for (int i = 0; i < 10; ++i)
        rt.tick();
    EXPECT_EQ(typing.txtType.Text(), "");
    EXPECT_EQ(typing.lblScore.Caption, "");
    EXPECT_EQ(typing.lblBox.Left, 1200);
    EXPECT_FALSE(rt.click(typing.cmdEnter));
}

TEST_F(TypingTest, EnterKeyStartsAndThenSubmitsFromTheTextBox) {
    rt.key_down(zr::key::Return);

    EXPECT_FALSE(typing.cmdStart.Visible);
    EXPECT_FALSE(typing.lblInstructions.Visible);
    EXPECT_EQ(typing.default_button(), &typing.cmdEnter);
    EXPECT_TRUE(typing.cmdEnter.Enabled);
    EXPECT_EQ(typing.focus(), &typing.txtType);
    EXPECT_EQ(typing.lblBox.Caption, "Cool");
    EXPECT_EQ(typing.lblBox.Left, W);
    EXPECT_EQ(typing.lblBox.Top, 960);
    EXPECT_EQ(typing.lblScore.Caption, "");

    EXPECT_EQ(shown_score(), "0");
    EXPECT_EQ(typing.lblBox.Left, W - 100);

    submit("Cool");
    EXPECT_EQ(shown_score(), "1");
    EXPECT_EQ(typing.txtType.Text(), "");
    EXPECT_EQ(typing.focus(), &typing.txtType);
}

TEST_F(TypingTest, OnlyAnExactCopyOfThePhraseOnScreenScores) {
    start();
    struct Row {
        std::string entry;
        int points;
    };
    const std::vector<Row> rows = {
        {"Cool", 1}, {"cool", 0},  {"COOL", 0}, {"Cool ", 0}, {" Cool", 0},
        {"Coo", 0},  {"Cool!", 0}, {"", 0},     {"Cool", 1}, // the same phrase scores again
    };
    int expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("entry \"" + row.entry + "\"");
        submit(row.entry);
        expected += row.points;
        EXPECT_EQ(shown_score(), std::to_string(expected));
        EXPECT_EQ(typing.txtType.Text(), "");
        EXPECT_EQ(typing.focus(), &typing.txtType);
    }
    EXPECT_EQ(typing.lblBox.Caption, "Cool"); // all of it while the first phrase flew
}

TEST_F(TypingTest, ClickingEnterGivesTheKeyboardBackToTheTextBox) {
    start();
    rt.type_text("Cool");
    ASSERT_TRUE(rt.click(typing.cmdEnter));
    EXPECT_EQ(typing.focus(), &typing.txtType);
    EXPECT_EQ(shown_score(), "1");

    // The player types on without touching the mouse.
    submit("Cool");
    EXPECT_EQ(shown_score(), "2");
}

TEST_F(TypingTest, AnEntryIsJudgedAgainstThePhraseOnScreenAtThatMoment) {
    start();
    rt.type_text("Coo");
    ASSERT_GT(tick_until("Booty"), 0);
    EXPECT_EQ(typing.txtType.Text(), ""); // the half-typed phrase is lost

    submit("Cool");
    EXPECT_EQ(shown_score(), "0");
    submit("Booty");
    EXPECT_EQ(shown_score(), "1");

    // Every later hand-over clears the entry too.
    for (size_t i = 2; i < phrases.size(); ++i) {
        SCOPED_TRACE(phrases[i]);
        rt.type_text("half");
        ASSERT_GT(tick_until(phrases[i]), 0);
        EXPECT_EQ(typing.txtType.Text(), "");
    }
}

// Where each phrase is placed and how it moves. The hand-over places it and
// the same tick's move (tmrMain fires after tmrBox) takes one step.
TEST_F(TypingTest, PhrasesFlyInOrderAlongTheirPaths) {
    struct Row {
        std::string phrase;
        float left, top; // placed at
        float step_x, step_y;
    };
    const std::vector<Row> rows = {
        {"Booty", 0, 0, 0, 65},
        {"Wonderful Wizard of Oz", 0, 6720, 0, -20},
        {"Mr. Quenlow makes my day", W, 5670, -26, -10},
        {"Beyond the Thunderdome", -8055, 3000, 30, 0},
        {"Cheese Wheel Mustache", W, H, -50, -30},
    };
    start();
    rt.tick();
    EXPECT_EQ(typing.lblBox.Left, W - 100);
    EXPECT_EQ(typing.lblBox.Top, 960);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.phrase);
        ASSERT_GT(tick_until(row.phrase), 0);
        EXPECT_EQ(typing.lblBox.Left, row.left + row.step_x);
        EXPECT_EQ(typing.lblBox.Top, row.top + row.step_y);
        rt.tick();
        EXPECT_EQ(typing.lblBox.Caption, row.phrase); // no phrase starts already finished
        EXPECT_EQ(typing.lblBox.Left, row.left + 2 * row.step_x);
        EXPECT_EQ(typing.lblBox.Top, row.top + 2 * row.step_y);
        EXPECT_EQ(typing.lblBox.Width, 8055);
        EXPECT_EQ(typing.lblBox.Height, 975);
    }
}

// Each phrase is finished on the tick its finish test first holds, an exact
// touch of the edge included. The label is put one step short of the edge:
// the next tick moves it onto the edge, the one after hands over.
TEST_F(TypingTest, EachPhraseFinishesExactlyAtItsEdge) {
    struct Row {
        std::string phrase;
        bool set_left; // which coordinate the finish test looks at
        float one_step_short;
    };
    const std::vector<Row> rows = {
        {"Cool", true, -8055 + 100},                  // Left + Width <= 0
        {"Booty", false, 6720 - 975 - 65},            // Top + Height >= floor line
        {"Wonderful Wizard of Oz", false, -975 + 20}, // Top + Height <= 0
        {"Mr. Quenlow makes my day", false, -975 + 10},
        {"Beyond the Thunderdome", true, W - 30},    // Left >= W
        {"Cheese Wheel Mustache", true, -8055 + 50}, // Left <= -Width
    };
    start();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.phrase);
        ASSERT_EQ(typing.lblBox.Caption, row.phrase);
        (row.set_left ? typing.lblBox.Left : typing.lblBox.Top) = row.one_step_short;
        rt.tick();
        EXPECT_EQ(typing.lblBox.Caption, row.phrase);
        EXPECT_FALSE(typing.cmdNext.Visible);
        rt.tick();
        if (i + 1 < rows.size()) {
            EXPECT_EQ(typing.lblBox.Caption, rows[i + 1].phrase);
        } else {
            EXPECT_EQ(typing.lblBox.Caption, row.phrase);
            EXPECT_TRUE(typing.cmdNext.Visible);
            EXPECT_FALSE(typing.cmdEnter.Enabled);
        }
    }
}

TEST_F(TypingTest, PlacementsAndTheRightEdgeFollowTheWindowSize) {
    start();
    ASSERT_GT(tick_until("Wonderful Wizard of Oz"), 0);
    rt.resize(typing, 12000, 9000);
    ASSERT_GT(tick_until("Mr. Quenlow makes my day"), 0);
    EXPECT_EQ(typing.lblBox.Left, 12330 - 26);

    ASSERT_GT(tick_until("Beyond the Thunderdome"), 0);
    // Narrowed while it crosses: it is finished at the new right edge.
    rt.resize(typing, 5000, 4000);
    typing.lblBox.Left = 5330 - 30;
    rt.tick();
    EXPECT_EQ(typing.lblBox.Caption, "Beyond the Thunderdome");
    rt.tick();
    EXPECT_EQ(typing.lblBox.Caption, "Cheese Wheel Mustache");
    EXPECT_EQ(typing.lblBox.Left, 5330 - 50);
    EXPECT_EQ(typing.lblBox.Top, 4720 - 30);
}

TEST_F(TypingTest, AfterTheLastPhraseEntriesAreOverAndNextIsOffered) {
    start();
    ASSERT_GT(tick_until("Cheese Wheel Mustache"), 0);
    submit("Cheese Wheel Mustache");
    EXPECT_EQ(shown_score(), "1");
    finish();

    EXPECT_FALSE(typing.cmdEnter.Enabled);
    EXPECT_EQ(typing.lblBox.Caption, "Cheese Wheel Mustache");
    rt.type_text("Cheese Wheel Mustache");
    rt.key_down(zr::key::Return);
    EXPECT_FALSE(rt.click(typing.cmdEnter));
    EXPECT_EQ(typing.txtType.Text(), "Cheese Wheel Mustache"); // left where it was typed
    EXPECT_EQ(shown_score(), "1");

    // The phrase drifts on out of sight and Next stays on offer.
    float left = typing.lblBox.Left;
    rt.tick();
    EXPECT_EQ(typing.lblBox.Left, left - 50);
    EXPECT_TRUE(typing.cmdNext.Visible);
    EXPECT_FALSE(rt.error().has_value());
}

TEST_F(TypingTest, TheScoreStopsAtItsCeilingInsteadOfOverflowing) {
    start();
    zr::set_value(rt, "frmTyping.intBonusScore", 32766);
    submit("Cool");
    submit("Cool");
    submit("Cool");
    EXPECT_EQ(shown_score(), "32767");
    EXPECT_FALSE(rt.ended());
    EXPECT_FALSE(rt.error().has_value());
}

} // namespace
