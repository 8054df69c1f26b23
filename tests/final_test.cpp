// The final score screen: the total it works out from the other screens'
// score labels, the reveal, the way in from the typing challenge and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "runtime/Inspect.h"
#include "runtime/KeyCodes.h"

namespace {

int variable(const zr::Form& form, const std::string& name) {
    for (auto& [n, v] : form.variables())
        if (n == name) return *v;
    ADD_FAILURE() << "no variable " << name;
    return 0;
}

zr::Label& arcade_score_label(Game& game) {
    return game.car.control<zr::Label>("lblScore");
}

struct FinalScoreTest : ::testing::Test {
    zr::Runtime rt;
    Game game{rt};
    frmTyping& typing = game.typing;
    frmFinalScore& final_score = game.final_score;

    // The arcade's game is over with the given score and its Next is clicked.
    void leave_arcade(int score) {
        game.car.SetVisible(true);
        zr::set_value(rt, "frmCar.intScore", score);
        arcade_score_label(game).Caption = std::to_string(score);
        auto& next = game.car.control<zr::CommandButton>("cmdNext");
        next.Visible = true;
        ASSERT_TRUE(rt.click(next));
    }

    // The whole typing challenge, scoring once per phrase, then its Next.
    void play_typing() {
        ASSERT_TRUE(typing.Visible());
        rt.key_down(zr::key::Return); // START
        for (const char* phrase : {"Cool", "Booty", "Wonderful Wizard of Oz", "Mr. Quenlow makes my day",
                                   "Beyond the Thunderdome", "Cheese Wheel Mustache"}) {
            for (int n = 0; n < 1000 && typing.lblBox.Caption != phrase; ++n)
                rt.tick();
            rt.type_text(phrase);
            rt.key_down(zr::key::Return);
        }
        for (int n = 0; n < 1000 && !typing.cmdNext.Visible; ++n)
            rt.tick();
        ASSERT_TRUE(rt.click(typing.cmdNext));
    }
};

TEST_F(FinalScoreTest, TotalIsTheSumOfTheTwoScoreLabels) {
    struct Row {
        std::string arcade, typing, shown;
        int stored; // intTotalScore
    };
    const std::vector<Row> rows = {
        {"12", "3", "15", 15},
        {"0", "0", "0", 0},
        {"4", "", "4", 4}, // straight from the arcade: the typing label is still empty
        {"", "", "0", 0},
        {"-7", "2", "-5", -5},
        // Sums past the 16-bit range are shown in full; the variable is held at the edge.
        {"32767", "1", "32768", 32767},
        {"32767", "32767", "65534", 32767},
        {"-32768", "-32768", "-65536", -32768},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arcade + " + \"" + row.typing + "\"");
        zr::Runtime runtime;
        Game fresh{runtime};
        frmFinalScore& screen = fresh.final_score;
        arcade_score_label(fresh).Caption = row.arcade;
        fresh.typing.lblScore.Caption = row.typing;
        runtime.guard([&] { screen.SetVisible(true); });

        EXPECT_FALSE(runtime.error().has_value());
        EXPECT_EQ(screen.lblScore.Caption, row.shown);
        EXPECT_EQ(variable(screen, "intTotalScore"), row.stored);
        EXPECT_FALSE(screen.lblScore.Visible);
    }
}

TEST_F(FinalScoreTest, AScoreLabelThatIsNoNumberIsATypeMismatch) {
    typing.lblScore.Caption = "3 points";
    leave_arcade(4);
    ASSERT_TRUE(rt.error().has_value());
    EXPECT_EQ(rt.error()->number(), 13);
    EXPECT_TRUE(rt.ended());
}

TEST_F(FinalScoreTest, ReachedFromTheArcadeItLoadsTheUnplayedTypingScreenAndCountsItAsZero) {
    leave_arcade(4);
    EXPECT_TRUE(final_score.Visible());
    EXPECT_FALSE(game.car.Visible());
    EXPECT_TRUE(typing.loaded());
    EXPECT_FALSE(typing.Visible());
    EXPECT_EQ(final_score.lblScore.Caption, "4");
    EXPECT_FALSE(rt.error().has_value());
}

TEST_F(FinalScoreTest, RevealShowsTheTotalOverThePhotographOnce) {
    leave_arcade(3);
    EXPECT_EQ(final_score.Left(), 9262); // centred on the 28800 x 16200 display
    EXPECT_EQ(final_score.Top(), 3682);
    EXPECT_EQ(final_score.focus(), &final_score.cmdReveal);
    EXPECT_EQ(final_score.default_button(), nullptr);
    EXPECT_FALSE(final_score.lblScore.Visible);
    EXPECT_FALSE(final_score.imgVelmo.Visible);
    EXPECT_FALSE(final_score.cmdExit.Visible);

    // The total was worked out while loading; later changes do not reach it.
    arcade_score_label(game).Caption = "99";

    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(rt.click(final_score.cmdReveal));
        EXPECT_TRUE(final_score.lblScore.Visible);
        EXPECT_TRUE(final_score.imgVelmo.Visible);
        EXPECT_TRUE(final_score.cmdExit.Visible);
        EXPECT_TRUE(final_score.cmdReveal.Visible);
        EXPECT_TRUE(final_score.cmdReveal.Enabled);
        EXPECT_EQ(final_score.lblScore.Caption, "3");
    }
    // The score lies over the photograph.
    EXPECT_EQ(final_score.control_at(4000, 4500), &final_score.lblScore);
    EXPECT_EQ(final_score.control_at(2500, 3000), &final_score.imgVelmo);
}

TEST_F(FinalScoreTest, TypingNextLeadsHereWithBothScoresAdded) {
    leave_arcade(12);
    play_typing();
    EXPECT_FALSE(typing.Visible());
    EXPECT_TRUE(final_score.Visible());
    EXPECT_EQ(rt.active_form(), &final_score);
    EXPECT_EQ(typing.lblScore.Caption, "6");
    EXPECT_EQ(final_score.lblScore.Caption, "18");
    EXPECT_FALSE(rt.error().has_value());

    // The hidden typing screen's timers go on.
    float left = typing.lblBox.Left;
    rt.tick();
    EXPECT_LT(typing.lblBox.Left, left);
}

TEST_F(FinalScoreTest, EndTheShowEndsTheProgramWhileHiddenTimersRun) {
    leave_arcade(5);
    play_typing();
    ASSERT_TRUE(rt.click(final_score.cmdReveal));
    ASSERT_TRUE(rt.click(final_score.cmdExit));
    EXPECT_TRUE(rt.ended());
    EXPECT_FALSE(rt.error().has_value());

    float left = typing.lblBox.Left;
    rt.tick();
    EXPECT_EQ(typing.lblBox.Left, left);
    EXPECT_FALSE(rt.click(final_score.cmdReveal));
}

} // namespace
