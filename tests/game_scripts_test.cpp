// Whole games as a player goes through them, checked by what the player
// sees: the screen in front, the words and numbers on it, its buttons and
// its pictures. The scripts in tests/scripts take the two ways from the
// title to "End the Show" and play the arcade to its game over and a
// restart; a last game is played with SDL's own key, typing and mouse
// events, recorded as the front ends record, and replayed. How each number
// comes about is the unit tests' business.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "app/Game.h"
#include "runtime/Inspect.h"
#include "script/Session.h"
#include "sdl/DrawList.h"
#include "sdl/PlayerInput.h"

using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in) << "cannot read " << file;
    return text.str();
}

// The kind of each control, from the game's own screens: a dump tells a
// label from a button only by its name.
zr::ControlKind kind_of(const std::string& form, const std::string& control) {
    static zr::Runtime runtime;
    static Game game(runtime);
    return zr::find_control(runtime, form + "." + control).kind();
}

// A long caption (the instructions, the final screen's banner) by its first
// words: enough to tell which it is.
std::string shortened(const std::string& caption) {
    std::istringstream words(caption);
    std::string word, text;
    for (int n = 0; words >> word; ++n) {
        if (n == 4 && caption.size() > 30) return text + " ...";
        text += (n ? " " : "") + word;
    }
    return text;
}

// What the player sees at one moment, as one line:
//   screen | words | buttons | pictures
// The screen is every form shown (one, unless something is wrong). Words
// are its labels' captions and the text box's text in quotes; words and
// buttons in reading order, top to bottom, then left to right. A button
// greyed out is in parentheses. Pictures are the files of the images
// shown, sorted, with a count for a picture shown more than once.
std::string seen(const ordered_json& dump) {
    std::string screens, shown_form;
    for (const auto& [name, form] : dump["forms"].items()) {
        if (form["loaded"] != true || form["visible"] != true) continue;
        screens += (screens.empty() ? "" : " + ") + name;
        shown_form = name;
    }
    if (screens.empty()) return "no screen";
    using Item = std::tuple<double, double, std::string>; // top, left, what
    std::vector<Item> words, buttons;
    std::map<std::string, int> pictures;
    for (const auto& [name, c] : dump["forms"][shown_form]["controls"].items()) {
        if (!c.value("visible", false)) continue; // timers have no visible
        const double top = c["top"], left = c["left"];
        switch (kind_of(shown_form, name)) {
        case zr::ControlKind::Label:
            if (c["caption"] != "") words.emplace_back(top, left, shortened(c["caption"]));
            break;
        case zr::ControlKind::TextBox:
            words.emplace_back(top, left, "\"" + c["text"].get<std::string>() + "\"");
            break;
        case zr::ControlKind::CommandButton: {
            const std::string caption = c["caption"];
            buttons.emplace_back(top, left, c["enabled"] == true ? "[" + caption + "]" : "(" + caption + ")");
            break;
        }
        case zr::ControlKind::Image:
            ++pictures[c["picture"]];
            break;
        default:
            break;
        }
    }
    auto join = [](std::vector<Item> items) {
        std::sort(items.begin(), items.end());
        std::string text;
        for (const Item& i : items)
            text += (text.empty() ? "" : " ") + std::get<2>(i);
        return text;
    };
    std::string picture_names;
    for (const auto& [picture, count] : pictures)
        picture_names +=
            (picture_names.empty() ? "" : " ") + picture + (count > 1 ? " x" + std::to_string(count) : "");
    return screens + " | " + join(words) + " | " + join(buttons) + " | " + picture_names;
}

// ------------------------------------------------------------------ routes

// One dump line of a route's script, named as the comment above it names
// it, and what the player sees there.
struct Moment {
    const char* name;
    std::string seen;
};

struct Route {
    const char* name;
    const char* script;
    std::vector<Moment> moments;
};

void PrintTo(const Route& route, std::ostream* os) {
    *os << route.script;
}

class Routes : public ::testing::TestWithParam<Route> {};

// Each route runs to its last line, or to "End the Show", without an error:
// the program's status is 0, and no dump after "End the Show" ran.
TEST_P(Routes, ThePlayerSeesEachScreenInTurn) {
    const Route& route = GetParam();
    zr::script::HeadlessOptions options;
    options.music_path = "music.wav";
    const zr::script::HeadlessRun run = zr::script::run_headless(
        read_text(fs::path(ZORBULON_SCRIPT_DIR) / route.script), options, route.script);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.dumps.size(), route.moments.size()) << "dumps run";
    for (size_t i = 0; i < route.moments.size() && i < run.dumps.size(); ++i) {
        SCOPED_TRACE(route.moments[i].name);
        EXPECT_EQ(seen(run.dumps[i]), route.moments[i].seen);
    }
}

const std::string title = "frmCover | TITLE By Brindlewood Studios | [BEGIN] | emblem.jpg";
// The final screen before and after Reveal, for a given total.
const std::string final_score = "frmFinalScore | It is time to ... | [Reveal] | ";
std::string revealed(const std::string& total) {
    return "frmFinalScore | It is time to ... " + total + " | [Reveal] [End the Show] | photo.jpg";
}

// Under 5 points, Next skips the typing challenge: the arcade's 3 is the
// total, the unplayed typing counting 0.
const Route short_way{"ShortWay",
                      "short_route.script",
                      {
                          {"Title", title},
                          {"GameOver", "frmCar | SCORE: 3 AMMO: 0 LIFE: 0 | [Next] [Restart] | dead.jpg"},
                          {"FinalScore", final_score},
                          {"Revealed", revealed("3")},
                      }};

// 5 points earn the typing challenge. Only exact entries of the phrase on
// screen score; seven do, and the total is 5 + 7.
const Route long_way{
    "LongWay",
    "bonus_route.script",
    {
        {"Title", title},
        {"GameOver", "frmCar | SCORE: 5 READY!!! AMMO: 0 LIFE: 0 | [Next] [Restart] | dead.jpg"},
        {"TypingOpens", "frmTyping | Type to your heart's ... \"\" Score | [START] (ENTER) | "},
        {"TypingStarted", "frmTyping | Cool \"\" Score | [ENTER] | "},
        {"WrongEntries", "frmTyping | Cool \"\" Score 0 | [ENTER] | "},
        {"RightEntries", "frmTyping | Cool \"Coo\" Score 2 | [ENTER] | "},
        {"BootyDrops", "frmTyping | Booty \"\" Score 2 | [ENTER] | "},
        {"WizardRises", "frmTyping | Wonderful Wizard of Oz \"\" Score 3 | [ENTER] | "},
        {"QuenlowClimbs", "frmTyping | Mr. Quenlow makes my day \"\" Score 4 | [ENTER] | "},
        {"ThunderdomeCrosses", "frmTyping | Beyond the Thunderdome \"\" Score 5 | [ENTER] | "},
        // The last phrase climbs from below the box.
        {"CheeseClimbs", "frmTyping | \"\" Score 6 Cheese Wheel Mustache | [ENTER] | "},
        {"LastPhraseLeaving", "frmTyping | Cheese Wheel Mustache \"\" Score 7 | [ENTER] | "},
        // The phrases are over: ENTER is greyed out and the typing stays.
        {"PhrasesDone",
         "frmTyping | Cheese Wheel Mustache \"Cheese Wheel Mustache\" Score 7 | [Next] (ENTER) | "},
        {"FinalScore", final_score},
        {"Revealed", revealed("12")},
    }};

// The arcade alone. Its labels are rewritten once a tick, so they show a
// throw or a Restart from the tick after it.
const std::string playing = " |  | dragon.jpg x4 hero.jpg";
const Route arcade{
    "ArcadeToRestart",
    "arcade_game.script",
    {
        {"Demo", "frmCar | SCORE: AMMO: LIFE: Move left and right ... |  | hero.jpg"},
        {"Playing", "frmCar | SCORE: 0 AMMO: 0 LIFE: 2" + playing},
        {"BananaThrown", "frmCar | SCORE: 0 AMMO: 0 LIFE: 2 |  | banana.gif dragon.jpg x4 hero.jpg"},
        // Three bananas, one thrown; the hit cost none.
        {"BananaHit", "frmCar | SCORE: 0 AMMO: 2 LIFE: 2" + playing},
        {"BarFull", "frmCar | SCORE: 3 READY!!! AMMO: 1 LIFE: 2" + playing},
        {"Caught", "frmCar | SCORE: 7 READY!!! AMMO: 1 LIFE: 2 | [Continue] | dragon.jpg x4 hero.jpg"},
        {"SecondHit", "frmCar | SCORE: 7 READY!!! AMMO: 1 LIFE: 1 | [Continue] | dragon.jpg x4 hero.jpg"},
        {"GameOver", "frmCar | SCORE: 7 READY!!! AMMO: 1 LIFE: 0 | [Next] [Restart] | dead.jpg"},
        {"Restarted", "frmCar | SCORE: 7 READY!!! AMMO: 1 LIFE: 0" + playing},
        {"AfterRestartStep", "frmCar | SCORE: 0 READY!!! AMMO: 0 LIFE: 2" + playing},
    }};

INSTANTIATE_TEST_SUITE_P(FromTheTitle, Routes, ::testing::Values(short_way, long_way, arcade),
                         [](const ::testing::TestParamInfo<Route>& info) { return info.param.name; });

// ---------------------------------------------------------- record, replay

// A player at the keyboard and mouse: SDL's own events handed to the input
// both front ends share, on a window drawn at scale 1 in its corner, with
// every input recorded to a file as the front ends record a session.
struct Player {
    zr::Runtime rt;
    Game game{rt};
    zr::sdl::Recording recording;
    zr::sdl::FormInput window;
    zr::sdl::PlayerInput input{rt, nullptr,
                               [this](const zr::script::Command& c) { recording.input(c, rt.ticks()); },
                               [this] { return shown(); }, nullptr};

    Player(uint32_t seed, const fs::path& file) {
        rt.music_path = "music.wav";
        rt.set_clock_seed(seed);
        recording.open(file.string());
        game.start();
        recording.start(rt);
    }
    // The window of the screen that has the keyboard.
    zr::sdl::FormInput* shown() {
        if (window.form != rt.active_form()) {
            window = zr::sdl::FormInput{};
            window.form = rt.active_form();
        }
        return window.form ? &window : nullptr;
    }
    void wait(int ticks) {
        for (int i = 0; i < ticks && !rt.ended(); ++i)
            rt.tick();
    }
    // Lets play go on until `done`, for at most a minute.
    bool wait_until(const std::function<bool()>& done) {
        for (int i = 0; i < 64 * 60 && !done(); ++i)
            rt.tick();
        return done();
    }
    void handle(SDL_Event& e) { input.handle(e, shown()); }
    void key(SDL_Keycode sym, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        handle(e);
    }
    void press(SDL_Keycode sym) {
        key(sym, SDL_KEYDOWN);
        key(sym, SDL_KEYUP);
    }
    void type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text.c_str());
        handle(e);
    }
    // The mouse pressed and let go in the middle of a control.
    void click(const zr::Control& c) {
        const zr::sdl::Box b = zr::sdl::pixel_box(c);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = b.x + b.w / 2;
            e.button.y = b.y + b.h / 2;
            handle(e);
        }
    }
};

// A game through all four screens, played as a player plays it: the mouse
// on BEGIN, the instructions and the buttons, the arrow keys, Enter on the
// typing screen and every phrase typed as it flies, with a wrong entry on
// the way. The dragons fall where the seed sends them. Its recording,
// replayed headless, ends the program the same way on the same screen in
// the same state.
TEST(RecordAndReplay, AGamePlayedWithKeysAndMouseReplaysToTheSameEnd) {
    // The recording's file, removed however the test ends.
    struct TempFile {
        fs::path path;
        ~TempFile() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } temp{fs::temp_directory_path() /
           ("zorbulon_replay_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
            ".script")};
    const fs::path& file = temp.path;
    ordered_json played;
    std::string seen_at_end;
    {
        Player p(1, file);
        frmCar& car = p.game.car;
        frmTyping& typing = p.game.typing;
        frmFinalScore& final = p.game.final_score;
        p.wait(40);
        p.click(p.game.cover.Command1);
        p.wait(30);
        p.click(car.lblInstructions);
        // A step each way, then the hero holds the middle until hit, three
        // times.
        p.key(SDLK_LEFT, SDL_KEYDOWN);
        p.wait(5);
        p.key(SDLK_LEFT, SDL_KEYUP);
        p.key(SDLK_RIGHT, SDL_KEYDOWN);
        p.wait(5);
        p.key(SDLK_RIGHT, SDL_KEYUP);
        for (int life = 0; life < 2; ++life) {
            ASSERT_TRUE(p.wait_until([&] { return car.cmdContinue.Visible; }))
                << "no dragon reached the hero";
            p.wait(20);
            p.click(car.cmdContinue);
        }
        ASSERT_TRUE(p.wait_until([&] { return car.cmdNext.Visible; })) << "no dragon reached the hero";
        ASSERT_GE(car.intScore.value(), 5)
            << "with this seed the game ends too soon for the typing challenge";
        p.wait(20);
        p.click(car.cmdNext);
        p.wait(30);
        p.press(SDLK_RETURN); // START, the default button
        p.type("cool");       // the wrong case: no point
        p.press(SDLK_RETURN);
        for (std::string phrase; !typing.cmdNext.Visible && !p.rt.ended(); p.wait(1)) {
            if (typing.lblBox.Caption == phrase) continue;
            phrase = typing.lblBox.Caption;
            p.wait(10);
            p.type(phrase);
            p.press(SDLK_RETURN);
        }
        ASSERT_EQ(typing.lblScore.Caption, "6");
        p.wait(20);
        p.click(typing.cmdNext);
        p.wait(30);
        p.click(final.cmdReveal);
        p.wait(30);
        EXPECT_EQ(final.lblScore.Caption, std::to_string(std::stoi(car.lblScore.Caption) + 6));
        p.click(final.cmdExit);
        EXPECT_TRUE(p.rt.ended());
        p.recording.close();
        played = zr::dump_state(p.rt);
        seen_at_end = seen(played);
    }
    EXPECT_EQ(seen_at_end, revealed(played["forms"]["frmFinalScore"]["controls"]["lblScore"]["caption"]));

    const std::string recorded = read_text(file);
    zr::script::Session replay({"music.wav", 0, nullptr, nullptr}, file.string());
    replay.play(zr::script::parse_script(recorded, file.string()));
    EXPECT_TRUE(replay.runtime().ended()) << "the replay did not reach \"End the Show\"";
    EXPECT_FALSE(replay.runtime().error().has_value());
    const ordered_json replayed = zr::dump_state(replay.runtime());
    EXPECT_EQ(seen(replayed), seen_at_end);
    EXPECT_EQ(replayed, played) << recorded;
}

} // namespace
