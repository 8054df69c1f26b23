// Scripts as the headless driver runs them: parsing, waiting, the state
// dumps, and putting the game into a state by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TestSystem.h"
#include "script/Session.h"

using namespace zr::script;
using namespace std::string_literals;
using nlohmann::ordered_json;

namespace {

// A fixed music path lets dumps compare the sounds list exactly. "t.script" is the file name that
// every error message starts with.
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
             // Numbers are written plainly: no hex, no plus, no fractions
             // where a count is meant, nothing a single cannot hold.
             {"wait 0x10", "t.script:1: expected wait N, wait Ns or wait Nms"},
             {"wait +5", "t.script:1: expected wait N, wait Ns or wait Nms"},
             {"wait 1.5", "t.script:1: expected wait N, wait Ns or wait Nms"},
             {"wait infs", "t.script:1: expected wait N, wait Ns or wait Nms"},
             {"wait 86401s", "t.script:1: a wait is at most a day (86400s, 5529600 ticks)"},
             {"wait 5529601", "t.script:1: a wait is at most a day (86400s, 5529600 ticks)"},
             {"key 0x41", "t.script:1: expected a key code from 0 to 255"},
             {"key 65.0", "t.script:1: expected a key code from 0 to 255"},
             {"seed +5", "t.script:1: expected seed N, a whole number from 0 to 4294967295"},
             {"seed 4294967296", "t.script:1: expected seed N, a whole number from 0 to 4294967295"},
             {"clickat nan 0", "t.script:1: expected clickat X Y in twips"},
             {"clickat 1 inf", "t.script:1: expected clickat X Y in twips"},
             {"clickat 1e39 0", "t.script:1: clickat X Y must be from -1000000000 to 1000000000"},
             {"resize 1e39 100", "t.script:1: sizes must be above 0 and at most 10000000"},
             {"set frmCar.imgMain.Left 1e400",
              "t.script:1: expected a number, true, false or a JSON string as the value"},
             {"set frmCar.imgMain.Width 1e39", "t.script:1: imgMain.Width must be from 0 to 1000000000"},
             {"set frmCar.imgMain.Height -1", "t.script:1: imgMain.Height must be from 0 to 1000000000"},
             {"set frmCar.imgMain.Top -1e10",
              "t.script:1: imgMain.Top must be from -1000000000 to 1000000000"},
             {"set frmCar.intScore 1.0000001", "t.script:1: intScore takes a whole number"},
             {"set frmCar.intScore 1e39", "t.script:1: intScore must be from -32768 to 32767"},
             {"set frmCar.tmrScore.Interval 1e39", "t.script:1: tmrScore.Interval must be from 0 to 65535"},
             // What a line names is echoed with its control bytes shown,
             // never sent to the terminal.
             {"click frmCar.x\x1b[2J", "t.script:1: frmCar has no control x\\x1b[2J"},
             {"fly\0away"s, "t.script:1: unknown command 'fly\\x00away'"},
             // A NUL would cut a path or a name short where the system
             // reads it: refused, wherever it stands in the line.
             {"snapshot n.png\0more"s, "t.script:1: a NUL byte in 'n.png\\x00more'"},
             {"click frmCar\0.cmdNext"s, "t.script:1: a NUL byte in 'frmCar\\x00.cmdNext'"},
             {"close frmCar\0"s, "t.script:1: a NUL byte in 'frmCar\\x00'"},
             {"set frmCar\0.intScore 1"s, "t.script:1: a NUL byte in 'frmCar\\x00.intScore'"},
             {"click frmCar.\xc2\x9b"
              "31m",
              "t.script:1: frmCar has no control \\u009b31m"},
         }) {
        SCOPED_TRACE(c.text);
        HeadlessRun r = run(c.text);
        // Status 2 marks a script the driver refused; run-time errors in the game give 1 instead.
        EXPECT_EQ(r.exit_code, 2);
        // Every error message ends with its own newline, and the first bad line stops the run, so
        // only one message appears.
        EXPECT_EQ(r.errors, c.message + "\n");
    }
}

// The largest values each line takes are still taken.
TEST(Script, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    // Each value sits exactly at its bound. "screen 10000000 0.5" also shows that a fractional
    // twip height is accepted.
    HeadlessRun r = run("seed 4294967295\nscreen 10000000 0.5\nkey 0\nkey 255\nwait 86400s\nwait 5529600\n"
                        "clickat -1000000000 1e9\nresize 10000000 10000000\n"
                        "set frmCar.imgMain.Left -1000000000\nset frmCar.imgMain.Width 1e9\n"
                        "set frmCar.intScore -32768\nset frmCar.tmrScore.Interval 65535\ndump");
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    const ordered_json& d = r.dumps.at(0);
    // Only the two waits advance time: 86400s is 5529600 ticks and the second wait adds 5529600
    // more. A total of exactly 11059200 shows the seed, screen, key, clickat, resize and set lines
    // take no ticks.
    EXPECT_EQ(d["tick"], 2 * 5529600);
    // Coordinates are dumped as doubles, so the bound comes back as -1000000000.0.
    EXPECT_EQ(d["forms"]["frmCar"]["controls"]["imgMain"]["left"], -1000000000.0);
    EXPECT_EQ(d["forms"]["frmCar"]["variables"]["intScore"], -32768);
}

// parse_seed is stricter than CInt. It takes only decimal digits, with leading zeros allowed, up
// to 2^32 - 1. Spaces, a sign, hex, an exponent, an empty string or a value past 4294967295 give
// nullopt.
TEST(Script, SeedsAreDecimalDigitsOnly) {
    struct Case {
        std::string text;
        std::optional<uint32_t> seed;
    };
    for (const Case& c : std::vector<Case>{{"5", 5},
                                           {"007", 7},
                                           {"0", 0},
                                           {"4294967295", 4294967295u},
                                           {"4294967296", std::nullopt},
                                           {"99999999999999999999999", std::nullopt},
                                           {"", std::nullopt},
                                           {" 5", std::nullopt},
                                           {"5 ", std::nullopt},
                                           {"+5", std::nullopt},
                                           {"-1", std::nullopt},
                                           {"0x10", std::nullopt},
                                           {"1e3", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_seed(c.text), c.seed);
    }
}

// Every command a recording can hold reads back as the same command.
TEST(Script, FormattedCommandsReadBackTheSame) {
    // make sets only the verb and the two numbers; with then adds target, value and ticks. Every
    // other field keeps its default, so the comparisons below check those too.
    auto make = [](Verb verb, double x = 0, double y = 0) {
        Command c;
        c.verb = verb;
        c.x = x;
        c.y = y;
        return c;
    };
    auto with = [](Command c, std::string target, nlohmann::json value = nullptr, int64_t ticks = 0) {
        c.target = std::move(target);
        c.value = std::move(value);
        c.ticks = ticks;
        return c;
    };
    // The values sit at range edges or carry many significant digits, such as 1/3,
    // 123456.789012345 and 1234.5678901234567. A formatted line must keep full double precision to
    // read back equal.
    std::vector<Command> commands = {
        make(Verb::Seed, 0),
        make(Verb::Seed, 4294967295.0),
        make(Verb::Screen, 28800, 16200),
        make(Verb::Screen, 0.1, 1e7),
        make(Verb::Resize, 19215, 14407.5),
        make(Verb::Resize, 1.0 / 3, 123456.789012345),
        with(make(Verb::Wait), "", nullptr, 0),
        with(make(Verb::Wait), "", nullptr, 5529600),
        make(Verb::KeyDown, 37),
        make(Verb::KeyUp, 255),
        make(Verb::Key, 0),
        make(Verb::ClickAt, 6420, 9525),
        make(Verb::ClickAt, -0.25, 1e9),
        make(Verb::ClickAt, -1e9, 1e-7),
        with(make(Verb::Click), "frmCar.imgDragon(2)"),
        with(make(Verb::Close), "frmTyping"),
        with(make(Verb::Snapshot), "out/title.png"),
        make(Verb::Dump),
        with(make(Verb::Set), "frmCar.imgDragon(0).Top", -1000),
        with(make(Verb::Set), "frmCar.imgMain.Left", 0.1),
        with(make(Verb::Set), "frmCar.imgMain.Left", 1234.5678901234567),
        with(make(Verb::Set), "frmCar.cmdNext.Visible", true),
        with(make(Verb::Set), "frmCar.lblScore.Caption", "say \"hi\" \\ \u00e9\n"),
    };
    // The Type texts cover quotes, backslashes, non-ASCII, control bytes, an embedded NUL, the
    // line and paragraph separators, NEL, a BOM, spaces at both ends, a leading # and the empty
    // string. Each has to survive in one line as a JSON string.
    for (const std::string& text :
         {std::string("Cool"), std::string("Beyond the Thunderdome\n"),
          std::string("\"quoted\" and 'single'"), std::string("back\\slash \\n \\u0041"),
          std::string("caf\u00e9 \u65e5\u672c \U0001F409 \u05e9\u05dc\u05d5\u05dd"),
          std::string("tab\there\r\b\x7f"), "nul\0in the middle"s, std::string("\x01\x1b[31m\x1f"),
          std::string("\u2028 \u2029 \u0085 \ufeff"), std::string(" leading and trailing "),
          std::string("#not a comment"), std::string("")}) {
        Command c = make(Verb::Type);
        c.value = text;
        commands.push_back(c);
    }
    // Each command is formatted, then parsed back as a one-line script. It must yield exactly one
    // command with every field equal; x and y are compared exactly, not approximately.
    for (const Command& c : commands) {
        std::string line = format_command(c);
        SCOPED_TRACE(line);
        std::vector<Command> back = parse_script(line, "t.script");
        // ASSERT stops this command's checks before back[0] is read when parsing yields nothing.
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].verb, c.verb);
        EXPECT_EQ(back[0].target, c.target);
        EXPECT_EQ(back[0].x, c.x);
        EXPECT_EQ(back[0].y, c.y);
        EXPECT_EQ(back[0].ticks, c.ticks);
        EXPECT_EQ(back[0].value, c.value);
    }
}

// Waits convert at 64 ticks a second and round up. wait 3 gives 3 ticks; 2s gives 128, reaching
// 131; 20ms is 1.28 ticks and becomes 2, reaching 133; 0.5s gives 32, reaching 165.
TEST(Script, WaitsRoundUpToWholeTicks) {
    HeadlessRun r = run("wait 3\ndump\nwait 2s\ndump\nwait 20ms\ndump\nwait 0.5s\ndump");
    ASSERT_EQ(r.exit_code, 0);
    std::vector<int> ticks;
    for (auto& d : r.dumps)
        ticks.push_back(d["tick"].get<int>());
    EXPECT_EQ(ticks, (std::vector<int>{3, 131, 133, 165}));
}

// The title screen centred on the display, then BEGIN: the game screen
// loaded, centred and laid out, with the music requested once.
TEST(Script, BeginOpensTheGameScreenCentredAndLaidOut) {
    // The second click finds frmCover hidden and does nothing, which is why the sounds list holds
    // a single request.
    HeadlessRun r = run("screen 19200 14400\ndump\nclick frmCover.Command1\nclick frmCover.Command1\ndump");
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    const ordered_json& before = r.dumps[0];
    EXPECT_EQ(before["screen"], (ordered_json{{"width", 19200}, {"height", 14400}}));
    const ordered_json& cover = before["forms"]["frmCover"];
    EXPECT_EQ(cover["caption"], "Form1");
    // C++ integer division mirrors the centring's truncation. (19200 - 10410) / 2 = 4395, and
    // (14400 - 8955) / 2 = 5445 / 2, which gives 2722.
    EXPECT_EQ(cover["left"], (19200 - 10410) / 2);
    EXPECT_EQ(cover["top"], (14400 - 8955) / 2);
    EXPECT_EQ(cover["focus"], "Command1");
    // A form not yet loaded dumps as loaded:false and nothing more.
    EXPECT_EQ(before["forms"]["frmCar"], (ordered_json{{"loaded", false}}));

    const ordered_json& after = r.dumps[1];
    EXPECT_FALSE(after["forms"]["frmCover"]["visible"]);
    const ordered_json& car = after["forms"]["frmCar"];
    EXPECT_TRUE(car["visible"]);
    EXPECT_EQ(car["caption"], "Zorbulon ");
    EXPECT_EQ(car["width"], 12840);
    EXPECT_EQ(car["height"], 11730);
    // Here the dumped width and height are the ones centred: (19200 - 12840) / 2 = 3180 and (14400
    // - 11730) / 2 = 1335.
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
    // Timers dump only whether they are enabled and their interval.
    EXPECT_EQ(controls["tmrPreGame"], (ordered_json{{"enabled", true}, {"interval", 1}}));
    EXPECT_EQ(controls["tmrScore"], (ordered_json{{"enabled", false}, {"interval", 1000}}));
    // Each sound request is logged with its path and flags, in order.
    EXPECT_EQ(after["sounds"],
              (ordered_json::array({{{"path", "/games/zorbulon/music.wav"}, {"flags", 1}}})));
}

TEST(Script, SetPutsTheGameIntoAStateAndClickIgnoresWhatCannotBeClicked) {
    // "caption" in lower case is accepted, so property names here do not need their exact case.
    // The three clicks that follow the sets are on a hidden control, a hidden form and an unloaded
    // form. Each is ignored rather than an error, so the run still ends with status 0.
    HeadlessRun r = run("click frmCover.Command1\n"
                        "set frmCar.imgDragon(0).Top -1000\n"
                        "set frmCar.lblScore.caption \"12\"\n"
                        "set frmCar.tmrScore.Interval 500\n"
                        "set frmCar.intScore 32767\n"
                        "click frmCar.cmdNext\n"     // hidden
                        "click frmCover.Command1\n"  // on a hidden form
                        "click frmTyping.cmdStart\n" // on a form not loaded
                        "dump");
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    const ordered_json& d = r.dumps[0];
    const ordered_json& car = d["forms"]["frmCar"];
    EXPECT_EQ(car["controls"]["imgDragon(0)"]["top"], -1000);
    EXPECT_EQ(car["controls"]["lblScore"]["caption"], "12");
    EXPECT_EQ(car["controls"]["tmrScore"]["interval"], 500);
    EXPECT_EQ(car["variables"]["intScore"], 32767);
    EXPECT_TRUE(car["visible"]);
    // Clicking a control on frmTyping did not load it.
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
    // Status 1 separates a game run-time error from a refused script (2). The message gives the
    // runtime's error number and text.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.errors, "Run-time error '13': Type mismatch\n");
    // The run ends at the error, so the dump on the last line never happens.
    EXPECT_TRUE(r.dumps.empty());
}

// A fault of the game's own is reported as an internal error with status 1,
// not let out of the run.
TEST(Script, ABrokenInvariantIsAnInternalError) {
    HeadlessOptions options;
    // The hook throws from inside the run to stand for a fault in the game's own code.
    // run_headless must catch it and report its what() text after "zorbulon: internal error: ".
    options.on_dump = [](const ordered_json&) {
        throw std::logic_error("a timer's period never starts after now");
    };
    HeadlessRun r = run_headless("dump", options, "t.script");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.errors, "zorbulon: internal error: a timer's period never starts after now\n");
}

// Only a regular file is a script; anything else is refused at once with
// the reason, never read as an empty script or waited on.
TEST(ScriptFile, OnlyRegularFilesAreRead) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system, which the web build's tests read through, shows no FIFOs";
#endif
    namespace fs = std::filesystem;
    // A per-process directory keeps parallel test runs apart. remove_all first clears leftovers
    // from an earlier run.
    fs::path dir = fs::path(testing::TempDir()) / ("zorbulon-scripts-" + std::to_string(zr::test::process_id()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // they are opened.
    std::ofstream(dir / "ok.script") << "dump\n";
    std::ofstream(dir / "empty.script");

    {
        // The inner scope closes this ScriptFile before the files are used again.
        ScriptFile ok((dir / "ok.script").string());
        ASSERT_TRUE(ok.next());
        EXPECT_FALSE(ok.next());
    }
    // An empty regular file is a valid script with no commands, not an error.
    EXPECT_FALSE(ScriptFile((dir / "empty.script").string()).next());
    struct Case {
        std::string path, reason;
    };
    // Missing files and directories report the system's strerror text. The null device and a FIFO
    // are opened by name but refused as "not a regular file". The FIFO case is added only where
    // make_fifo succeeds.
    std::vector<Case> cases{{(dir / "none.script").string(), std::strerror(ENOENT)},
                            {dir.string(), std::strerror(EISDIR)},
                            {zr::test::null_device(), "not a regular file"}};
    if (zr::test::make_fifo(dir / "fifo.script"))
        cases.push_back({(dir / "fifo.script").string(), "not a regular file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            ScriptFile file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const ScriptFileError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot read script " + c.path + ": " + c.reason);
        }
    }
    // A file too large for a script is refused, and let go: a game that
    // starts again and again with one keeps no file open.
    {
        std::ofstream(dir / "huge.script");
        // The file is sized at 64 MiB plus one byte, just over the size refused as too large.
        fs::resize_file(dir / "huge.script", (std::uintmax_t{64} << 20) + 1);
        // Comparing open file counts around three refusals shows a refused file leaves no
        // descriptor behind.
        const long before = zr::test::open_file_count();
        for (int i = 0; i < 3; ++i)
            EXPECT_THROW(ScriptFile((dir / "huge.script").string()), ScriptFileError);
        EXPECT_EQ(zr::test::open_file_count(), before);
    }
    // Runs only where the helper reports that removing permissions actually stops reading.
    if (zr::test::permissions_hold_back_reading()) {
        fs::permissions(dir / "ok.script", fs::perms::none);
        EXPECT_THROW(ScriptFile((dir / "ok.script").string()), ScriptFileError);
    }
    fs::remove_all(dir);
}

// A script file is read a piece at a time: lines that straddle the pieces,
// a last line with no line break, blank lines and comments read as the
// same commands with the same line numbers as the script read whole, and a
// second pass reads it all again.
TEST(ScriptFile, ReadsTheSameCommandsAsTheWholeText) {
    namespace fs = std::filesystem;
    fs::path path =
        fs::path(testing::TempDir()) / ("zorbulon-stream-" + std::to_string(zr::test::process_id()) + ".script");
    // The text opens with a comment, a blank line and a CRLF-ended line. Type strings of 0 to 96
    // characters shift each line's offset, so lines fall across the reader's piece boundaries at
    // many positions.
    std::string text = "# a long play\n\nseed 7\r\n";
    for (int i = 0; text.size() < 200000; ++i)
        text += "set frmCar.imgDragon(" + std::to_string(i % 4) + ").Left " + std::to_string(i) +
                "\n  wait 8  \ntype \"" + std::string(static_cast<size_t>(i % 97), 'x') + "\"\n";
    // The final dump has no line break after it.
    text += "dump";
    std::ofstream(path, std::ios::binary) << text;
    const std::vector<Command> whole = parse_script(text, "t.script");
    ScriptFile file(path.string());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        size_t n = 0;
        // Commands are compared through their formatted text plus their script line number.
        while (std::optional<Command> c = file.next()) {
            ASSERT_LT(n, whole.size());
            EXPECT_EQ(format_command(*c), format_command(whole[n]));
            EXPECT_EQ(c->line, whole[n].line);
            ++n;
        }
        EXPECT_EQ(n, whole.size());
        EXPECT_EQ(whole.back().verb, Verb::Dump);
        // rewind must restart reading from the first line, so the second pass sees exactly the
        // same commands.
        file.rewind();
    }

    // A bad line far into the file names its own line.
    std::ofstream(path, std::ios::binary) << text << "\nfly away\n";
    // "fly away" is written after a newline appended to text. With k newlines in text, the dump
    // sits on line k + 1 and the bad line on k + 2.
    ScriptFile bad(path.string());
    try {
        while (bad.next()) {
        }
        ADD_FAILURE() << "read to the end";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), path.string() + ":" +
                                             std::to_string(std::count(text.begin(), text.end(), '\n') + 2) +
                                             ": unknown command 'fly'");
    }
    fs::remove(path);
}
