// What each screen draws, read from its draw list with no pixels: the list
// is what decides whether a window draws a new frame, so every change a
// player could see must change it, and nothing else may.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Game.h"
#include "media/Assets.h"
#include "sdl/DrawList.h"
#include "sdl/Libraries.h"
#include "tests/SdlEnvironment.h"
#include "runtime/KeyCodes.h"

using namespace zr;
using namespace zr::sdl;

namespace {

const auto* libraries = ::testing::AddGlobalTestEnvironment(new zr::test::SdlEnvironment);

template <class T> std::vector<T> all(const DrawList& list) {
    std::vector<T> found;
    for (const DrawCommand& c : list.commands)
        if (auto* t = std::get_if<T>(&c)) found.push_back(*t);
    return found;
}

std::vector<std::string> texts(const DrawList& list) {
    std::vector<std::string> found;
    for (const auto& t : all<draw::Text>(list))
        found.push_back(t.text);
    return found;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

struct DrawListTest : ::testing::Test {
    Runtime rt;
    Game game{rt};
    Assets assets{ZORBULON_ASSET_DIR};
    TextLayouts layouts{assets};

    void SetUp() override { game.start(); }
    DrawList list(const Form& form, PaintState state = {}) { return draw_list(form, state, layouts); }
};

} // namespace

// The title: the client filled with the form's colour first, the title and
// the emblem stretched over its box, BEGIN with the focus (black rim,
// dotted box) and its caption centred on it.
TEST_F(DrawListTest, TheTitleAsLaidOut) {
    DrawList title = list(game.cover);
    EXPECT_EQ(title.width, 672); // 10080 x 8235 twips
    EXPECT_EQ(title.height, 549);
    ASSERT_FALSE(title.commands.empty());
    EXPECT_EQ(std::get<draw::Fill>(title.commands.front()), (draw::Fill{{0, 0, 672, 549}, sys::button_face}));

    auto pictures = all<draw::Picture>(title);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].name, "emblem.jpg");
    EXPECT_EQ(pictures[0].target, pixel_box(game.cover.Image1));
    EXPECT_FALSE(pictures[0].natural);

    Box begin = pixel_box(game.cover.Command1);
    auto frames = all<draw::Frame>(title);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], (draw::Frame{begin, sys::button_text, sys::button_text}));
    EXPECT_EQ(all<draw::FocusBox>(title),
              (std::vector{draw::FocusBox{{begin.x + 4, begin.y + 4, begin.w - 8, begin.h - 8}}}));
    EXPECT_EQ(texts(title), (std::vector<std::string>{"TITLE", "By Brindlewood Studios", "BEGIN"}));
    for (const auto& t : all<draw::Text>(title))
        EXPECT_TRUE(t.font.bold) << t.text;

    // Hidden controls draw nothing.
    game.cover.Image1.Visible = false;
    EXPECT_TRUE(all<draw::Picture>(list(game.cover)).empty());
}

// Any change a player could see changes the list, down to a colour or a
// font alone; a screen where nothing moves gives the same list tick after
// tick, so its window draws nothing.
TEST_F(DrawListTest, EveryVisibleChangeAndNothingElseChangesTheList) {
    ASSERT_TRUE(rt.click(game.cover.Command1));
    frmCar& car = game.car;
    car.lblReady.Visible = true;
    car.shpPowerBar.Width = 900;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a label's background", [&] { car.lblReady.BackColor = rgb(0, 0, 192); }},
        {"a label's text colour", [&] { car.lblReady.ForeColor = rgb(1, 2, 3); }},
        {"a font's size", [&] { car.lblReady.TextFont.size = 13.5f; }},
        {"a font's weight", [&] { car.lblReady.TextFont.bold = false; }},
        {"a shape's fill", [&] { car.shpPowerBar.FillColor = rgb(0, 128, 0); }},
        {"a shape's border", [&] { car.shpPowerBar.BorderColor = rgb(0, 128, 0); }},
        {"the form's colour", [&] { car.BackColor = rgb(0, 0, 64); }},
        {"a picture", [&] { car.imgMain.Picture = "dead.jpg"; }},
        {"a stretch", [&] { car.imgMain.Stretch = false; }},
        {"a move", [&] { car.imgMain.Left = car.imgMain.Left + 15; }},
        {"a caption", [&] { car.lblScore.Caption = "1"; }},
        {"the stacking", [&] { car.cmdRestart.Visible = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList before = list(car);
        EXPECT_EQ(list(car), before);
        c.change();
        EXPECT_NE(list(car), before);
    }

    // Moves under a pixel draw the same picture.
    DrawList before = list(car);
    car.imgMain.Left = car.imgMain.Left + 5;
    EXPECT_EQ(list(car), before);

    // The title waits for BEGIN: nothing on it changes from tick to tick.
    Runtime idle_rt;
    Game idle(idle_rt);
    idle.start();
    DrawList first = list(idle.cover);
    for (int i = 0; i < 64; ++i)
        idle_rt.tick();
    EXPECT_EQ(list(idle.cover), first);
}

// What the window adds: the button held down is drawn sunken with its
// caption a pixel down and right, and the caret blinks.
TEST_F(DrawListTest, APressedButtonSinksAndTheCaretBlinks) {
    CommandButton& begin = game.cover.Command1;
    auto caption = [&](const DrawList& l) {
        for (const auto& t : all<draw::Text>(l))
            if (t.text == "BEGIN") return t;
        return draw::Text{};
    };
    DrawList up = list(game.cover), down = list(game.cover, {&begin, true});
    EXPECT_EQ(caption(down).x, caption(up).x + 1);
    EXPECT_EQ(caption(down).y, caption(up).y + 1);
    auto sunken = all<draw::Frame>(down);
    ASSERT_EQ(sunken.size(), 2u); // the rim, then one grey edge all round
    EXPECT_EQ(sunken[1].top_left, sys::button_shadow);
    EXPECT_EQ(sunken[1].bottom_right, sys::button_shadow);

    ASSERT_TRUE(rt.click(game.cover.Command1));
    game.car.intScore = 5;
    game.car.cmdNext.Visible = true;
    ASSERT_TRUE(rt.click(game.car.cmdNext));
    frmTyping& typing = game.typing;
    ASSERT_TRUE(rt.click(typing.cmdStart));
    rt.type_text("Coo");
    DrawList on = list(typing, {nullptr, true}), off = list(typing, {nullptr, false});
    auto carets = all<draw::Caret>(on);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_TRUE(all<draw::Caret>(off).empty());
    // The caret stands right after the typed text, inside the box.
    auto typed = all<draw::Text>(on);
    auto text = std::find_if(typed.begin(), typed.end(), [](const auto& t) { return t.text == "Coo"; });
    ASSERT_NE(text, typed.end());
    const int width = layouts.lay_out("Coo", typing.txtType.TextFont).lines.front().width;
    EXPECT_EQ(carets[0].box.x, text->x + width);
    EXPECT_EQ(carets[0].clip, text->clip);
    EXPECT_TRUE(inside(carets[0].clip, pixel_box(typing.txtType)));
    rt.key_down(key::Left);
    EXPECT_LT(all<draw::Caret>(list(typing)).front().box.x, carets[0].box.x);
}

// The instructions wrap into lines that each start inside the label and
// are cut off at its edges; together they read the whole caption.
TEST_F(DrawListTest, LongCaptionsWrapWithinTheirLabel) {
    ASSERT_TRUE(rt.click(game.cover.Command1));
    rt.tick();
    const Label& label = game.car.lblInstructions;
    ASSERT_TRUE(label.Visible);
    Box box = pixel_box(label);
    std::string joined;
    int lines = 0, last_y = -1;
    for (const auto& t : all<draw::Text>(list(game.car))) {
        if (t.clip != box) continue;
        ++lines;
        EXPECT_GT(t.y, last_y);
        last_y = t.y;
        EXPECT_GE(t.x, box.x) << t.text;
        EXPECT_LE(t.x + layouts.lay_out(t.text, t.font).lines.front().width, box.x + box.w) << t.text;
        joined += (joined.empty() ? "" : " ") + t.text;
    }
    EXPECT_GT(lines, 5);
    EXPECT_EQ(joined, label.Caption);
}

// The paused sign goes over everything the screen drew, inside the window
// even for the smallest screen; a button chosen from the keyboard is drawn
// with the focus look although the form's focus is elsewhere.
TEST_F(DrawListTest, PausedSignAndChosenButton) {
    for (const Form* form :
         std::vector<const Form*>{&game.cover, &game.car, &game.typing, &game.final_score}) {
        SCOPED_TRACE(form->name());
        DrawList plain = list(*form), paused = plain;
        add_paused_sign(paused, layouts);
        ASSERT_GT(paused.commands.size(), plain.commands.size());
        EXPECT_TRUE(std::equal(plain.commands.begin(), plain.commands.end(), paused.commands.begin()));
        auto shown = texts(paused);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Paused"), shown.end());
        for (const auto& t : all<draw::Text>(paused))
            if (t.text == "Paused") {
                EXPECT_GE(t.x, 0);
                EXPECT_LE(t.x + layouts.lay_out(t.text, t.font).lines.front().width, paused.width);
            }
    }

    ASSERT_TRUE(rt.click(game.cover.Command1));
    game.car.cmdNext.Visible = true;
    EXPECT_TRUE(all<draw::FocusBox>(list(game.car)).empty());
    auto boxes = all<draw::FocusBox>(list(game.car, {nullptr, true, &game.car.cmdNext}));
    Box next = pixel_box(game.car.cmdNext);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(inside(boxes[0].box, next));
}
