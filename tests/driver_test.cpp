// Scripts as the headless driver runs them: parsing, waiting, the state
// dumps, and putting the game into a state by name.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/Script.h"

using namespace zr::driver;
using nlohmann::ordered_json;

namespace {

// Every run here shares one music path, which the sounds dump echoes back, and the name
// "t.script", which is the prefix on every error message the tests expect.
HeadlessRun run(const std::string& text) {
    HeadlessOptions options;
    options.music_path = "/games/zorbulon/music.wav";
    return run_headless(text, options, "t.script");
}

} // namespace

TEST(Script, BadLinesNameTheFileAndLine) {
    struct Case {
        std::string text, message;
    };
    for (const Case& c : std::vector<Case>{
             {"dump\nfly away", "t.script:2: unknown command 'fly'"},
             {"wait soon", "t.script:1: expected wait N, wait Ns or wait Nms"},
             {"wait -3", "t.script:1: expected wait N, wait Ns or wait Nms"},
             {"key 300", "t.script:1: expected a key code from 0 to 255"},
             {"type Cool", "t.script:1: expected type \"TEXT\" with a JSON string"},
             {"screen 100", "t.script:1: expected W H in twips"},
             {"dump now", "t.script:1: expected dump with nothing after it"},
             {"# fine\n\nclick frmCar.cmdNope", "t.script:3: frmCar has no control cmdNope"},
             {"set frmCar.intScore 40000", "t.script:1: intScore must be from -32768 to 32767"},
             {"set frmCover.Command1.Colour 1", "t.script:1: Command1 has no property Colour"},
             {"set frmCover.Command1.Caption 12", "t.script:1: Command1.Caption takes a string"},
             {"dump\nseed 4", "t.script:2: seed and screen must come before anything loads"},
             {"snapshot a.png", "t.script:1: snapshots need the renderer"},
         }) {
        SCOPED_TRACE(c.text);
        HeadlessRun r = run(c.text);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.errors, c.message + "\n");
    }
}

// Values read as JSON reads them, whole numbers included, whatever the path
// through the reader.
TEST(Script, SetValuesReadAsJson) {
    // Each value is checked against nlohmann's own parse. "01", "-", "--1" and "1x" are not JSON,
    // so the script reader must refuse them too.
    for (const char* value : {"0", "7", "-1000", "1500", "-0", "123456789012345678", "1234567890123456789",
                              "1.5", "-2e3", "true", "\"x y\"", "01", "-", "--1", "1x"}) {
        SCOPED_TRACE(value);
        std::string line = std::string("set frmCar.intScore ") + value;
        // With exceptions off, text nlohmann cannot parse gives a discarded value rather than
        // throwing. That value, like null, arrays and objects, is not a number, boolean or string,
        // so it counts as invalid.
        nlohmann::json expected = nlohmann::json::parse(value, nullptr, false);
        bool valid = expected.is_number() || expected.is_boolean() || expected.is_string();
        try {
            // Only the value is read here; 40000 fails at run time in the test above, while very
            // long whole numbers are expected to parse.
            std::vector<Command> commands = parse_script(line, "t.script");
            ASSERT_TRUE(valid) << "accepted";
            EXPECT_EQ(commands[0].value, expected);
            // nlohmann counts 7 and 7.0 as equal, so the types are compared as well. This catches
            // a whole number read back as a float, or "-0" changing kind.
            EXPECT_EQ(commands[0].value.type(), expected.type());
        } catch (const ScriptError&) {
            // A refusal passes only when JSON refuses the value too.
            EXPECT_FALSE(valid) << "refused";
        }
    }
}

// A script read as a stream gives the same commands, on the same lines, as
// the whole text does, whatever its line breaks; reading it through says
// whether it draws.
TEST(Script, ReadAsAStreamLineByLine) {
    struct Case {
        std::string text;
        // Whether check_script finds a snapshot command, which is what needs the renderer.
        bool snapshots;
    };
    for (const Case& c : std::vector<Case>{
             {"dump\nwait 2s\n", false},
             {"# setup\r\nseed 4\r\n\r\n  key 65  \r\ndump", false},
             {"type \"a b\"\nsnapshot out.png\nset frmCar.intScore 3\n\n\n", true},
             {"", false},
         }) {
        SCOPED_TRACE(c.text);
        std::vector<Command> whole = parse_script(c.text, "t.script");
        std::istringstream in(c.text);
        ScriptReader reader(in, "t.script");
        std::vector<Command> streamed;
        // next fills the command and returns false once the input is used up; the empty text
        // yields no commands.
        for (Command command; reader.next(command);)
            streamed.push_back(command);
        ASSERT_EQ(streamed.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(streamed[i].line, whole[i].line);
            EXPECT_EQ(format_command(streamed[i]), format_command(whole[i]));
        }
        // The stream above has been read to its end, so a fresh reader over the same text feeds
        // check_script.
        ScriptReader again(std::string_view(c.text), "t.script");
        EXPECT_EQ(check_script(again).snapshots, c.snapshots);
    }
    // A bad line stops the script before any line runs, however late it is.
    std::istringstream bad("dump\n\nfly away\n");
    ScriptReader reader(bad, "t.script");
    EXPECT_THROW(check_script(reader), ScriptError);
    // The bad line comes after two dumps, yet no dump is made: the whole script is checked before
    // its first command runs.
    HeadlessRun r = run("dump\nwait 3\ndump\nfly away");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.dumps.empty());
}

TEST(Script, WaitsRoundUpToWholeTicks) {
    HeadlessRun r = run("wait 3\ndump\nwait 2s\ndump\nwait 20ms\ndump\nwait 0.5s\ndump");
    ASSERT_EQ(r.exit_code, 0);
    std::vector<int> ticks;
    for (auto& d : r.dumps)
        ticks.push_back(d["tick"].get<int>());
    // The totals fit 64 ticks a second, rounded up. 2s adds 128 ticks (3 to 131). 20ms is 1.28
    // ticks, rounded up to 2 (to 133). 0.5s adds 32 (to 165).
    EXPECT_EQ(ticks, (std::vector<int>{3, 131, 133, 165}));
}

// The title screen centred on the display, then BEGIN: the game screen
// loaded, centred and laid out, with the music requested once.
TEST(Script, BeginOpensTheGameScreenCentredAndLaidOut) {
    // The second click lands on the now hidden title form and is ignored, so the music is
    // requested only once.
    HeadlessRun r = run("screen 19200 14400\ndump\nclick frmCover.Command1\nclick frmCover.Command1\ndump");
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    const ordered_json& before = r.dumps[0];
    EXPECT_EQ(before["screen"], (ordered_json{{"width", 19200}, {"height", 14400}}));
    const ordered_json& cover = before["forms"]["frmCover"];
    EXPECT_EQ(cover["caption"], "Form1");
    // Centring example: (19200 - 10410) / 2 = 4395 twips from the left.
    EXPECT_EQ(cover["left"], (19200 - 10410) / 2);
    EXPECT_EQ(cover["top"], (14400 - 8955) / 2);
    EXPECT_EQ(cover["focus"], "Command1");
    // A form that is not loaded is dumped as this one key alone.
    EXPECT_EQ(before["forms"]["frmCar"], (ordered_json{{"loaded", false}}));

    const ordered_json& after = r.dumps[1];
    EXPECT_FALSE(after["forms"]["frmCover"]["visible"]);
    const ordered_json& car = after["forms"]["frmCar"];
    EXPECT_TRUE(car["visible"]);
    EXPECT_EQ(car["caption"], "Zorbulon ");
    EXPECT_EQ(car["width"], 12840);
    EXPECT_EQ(car["height"], 11730);
    EXPECT_EQ(car["left"], (19200 - 12840) / 2);
    EXPECT_EQ(car["top"], (14400 - 11730) / 2);
    EXPECT_EQ(car["focus"], "frmCar");
    EXPECT_EQ(
        car["variables"],
        (ordered_json{{"intMoveX", 0}, {"intIndex", 3}, {"intScore", 0}, {"intAmmo", 0}, {"intLives", 2}}));
    const ordered_json& controls = car["controls"];
    EXPECT_EQ(controls["imgMain"]["top"], 9525);
    EXPECT_EQ(controls["imgBanana"]["left"], -1005);
    EXPECT_EQ(controls["imgBanana"]["top"], -1230);
    EXPECT_EQ(controls["shpPowerBar"]["width"], 0);
    for (const char* strip : {"shpStrip(0)", "shpStrip(1)", "shpStrip(2)"})
        EXPECT_EQ(controls[strip]["left"], 6420);
    EXPECT_EQ(controls["tmrPreGame"], (ordered_json{{"enabled", true}, {"interval", 1}}));
    EXPECT_EQ(controls["tmrScore"], (ordered_json{{"enabled", false}, {"interval", 1000}}));
    EXPECT_EQ(after["sounds"],
              (ordered_json::array({{{"path", "/games/zorbulon/music.wav"}, {"flags", 1}}})));
}

TEST(Script, SetPutsTheGameIntoAStateAndClickIgnoresWhatCannotBeClicked) {
    // The set lines reach a control array element by its "(0)" index, take a lower-case property
    // name, and accept 32767, the top of the 16-bit range.
    HeadlessRun r = run("click frmCover.Command1\n"
                        "set frmCar.imgDragon(0).Top -1000\n"
                        "set frmCar.lblScore.caption \"12\"\n"
                        "set frmCar.tmrScore.Interval 500\n"
                        "set frmCar.intScore 32767\n"
                        "click frmCar.cmdNext\n"     // hidden
                        "click frmCover.Command1\n"  // on a hidden form
                        "click frmTyping.cmdStart\n" // on a form not loaded
                        "dump");
    // Clicks on a hidden button, a hidden form or an unloaded form are skipped without error, so
    // the run still ends with status 0.
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    const ordered_json& d = r.dumps[0];
    const ordered_json& car = d["forms"]["frmCar"];
    EXPECT_EQ(car["controls"]["imgDragon(0)"]["top"], -1000);
    EXPECT_EQ(car["controls"]["lblScore"]["caption"], "12");
    EXPECT_EQ(car["controls"]["tmrScore"]["interval"], 500);
    EXPECT_EQ(car["variables"]["intScore"], 32767);
    EXPECT_TRUE(car["visible"]);
    // Clicking a control of an unloaded form does not load that form.
    EXPECT_EQ(d["forms"]["frmTyping"], (ordered_json{{"loaded", false}}));
}

TEST(Script, ARunTimeErrorEndsTheRunWithStatus1) {
    // The final screen reads the arcade score from its label: text that is
    // no number is the runtime's type mismatch, and the program stops.
    HeadlessRun r = run("click frmCover.Command1\n"
                        "set frmCar.lblScore.Caption \"lots\"\n"
                        "set frmCar.cmdNext.Visible true\n"
                        "click frmCar.cmdNext\n"
                        "dump");
    // A run-time error gives status 1, apart from the 2 of a script error. The run stops there, so
    // the later dump never happens.
    EXPECT_EQ(r.exit_code, 1);
    // The message carries no script file or line, unlike script errors.
    EXPECT_EQ(r.errors, "Run-time error '13': Type mismatch\n");
    EXPECT_TRUE(r.dumps.empty());
}
