// Scripts: the game's input, one command a line, as the headless driver,
// replays and bug reports use them.
//
//   seed N            fix the random source        (before anything loads)
//   screen W H        display size in twips        (before anything loads)
//   wait N | Ns | Nms let time pass, in ticks or rounded up to whole ticks
//   keydown/keyup/key CODE, type "TEXT", click FORM.CONTROL, clickat X Y,
//   resize W H, close FORM, set PATH VALUE, snapshot FILE.png, dump
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Inspect.h"
#include "runtime/Runtime.h"
#include "script/Command.h"

namespace zr::script {

// Text from a script or the command line made safe to echo in a message:
// control bytes (a NUL, an escape that would drive the terminal) are shown
// as \xHH, the C1 controls as \u00HH.
std::string printable(const std::string& text);

// A line that cannot be run: "FILE:LINE: what is wrong".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(printable(file) + ":" + std::to_string(line) + ": " + printable(what)) {}
};

// A script file that cannot be read as a script: "cannot read script FILE: why".
class ScriptFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every number a script line holds stays inside these, so nothing it puts
// into the game can grow past what a single holds.
namespace limits {
constexpr double max_size = 1e7;            // screen and resize, in twips; above 0
constexpr double max_twips = zr::max_twips; // clickat, either side of 0, as set takes
constexpr int64_t max_wait = int64_t{86400} * Runtime::ticks_per_second; // one wait line: a day
constexpr int max_key = 255;
} // namespace limits

// A seed as the command line and seed lines give it: decimal digits only,
// from 0 to 4294967295.
std::optional<uint32_t> parse_seed(const std::string& text);

// One line of a script as a command; nothing for a blank line or a comment.
// `number` is the line's number in `file`, for the ScriptError it throws.
std::optional<Command> parse_line(std::string_view line, int number, const std::string& file);

// Checks every line before anything runs.
std::vector<Command> parse_script(const std::string& text, const std::string& file);

// A script file, read and parsed a line at a time as the run asks for its
// commands, so a script of ten hours takes no more memory than one of a
// minute. Only a regular file is a script: a directory, a FIFO or a device
// is refused without waiting on it, as is a file too large to be one.
class ScriptFile {
public:
    // Opens the file; throws ScriptFileError.
    explicit ScriptFile(std::string path);
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // The next command, or nothing after the last line. Throws ScriptError
    // for a line that is not a command, ScriptFileError when the file
    // cannot be read.
    std::optional<Command> next();
    // Back to the first line, for a second pass.
    void rewind();

private:
    [[noreturn]] void fail(const std::string& why) const;
    bool fill(); // reads more of the file; false at its end

    std::string path_;
    int fd_ = -1;
    std::string buffer_; // read, not yet parsed: buffer_[at_..]
    size_t at_ = 0;
    int64_t bytes_read_ = 0;
    int line_ = 0;
    bool at_end_ = false;
};

} // namespace zr::script
