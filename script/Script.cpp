// Reading script files and lines, writing lines back for recordings, and
// running them against the game one command at a time.
#include "script/Script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "media/Files.h"
#include "runtime/Inspect.h"
#include "runtime/KeyCodes.h"
#include "runtime/Utf8.h"

namespace zr::script {

using nlohmann::json;

namespace {

struct VerbName {
    const char* name;
    Verb verb;
};
constexpr VerbName verbs[] = {
    {"seed", Verb::Seed},         {"screen", Verb::Screen}, {"wait", Verb::Wait},
    {"keydown", Verb::KeyDown},   {"keyup", Verb::KeyUp},   {"key", Verb::Key},
    {"type", Verb::Type},         {"click", Verb::Click},   {"clickat", Verb::ClickAt},
    {"resize", Verb::Resize},     {"close", Verb::Close},   {"set", Verb::Set},
    {"snapshot", Verb::Snapshot}, {"dump", Verb::Dump}};

// The blanks a line is trimmed of.
bool edge_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The blanks words are split at: any a stream would split at.
bool word_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && edge_blank(s[a]))
        ++a;
    while (b > a && edge_blank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    for (size_t at = 0, n = s.size(); at < n;) {
        while (at < n && word_blank(s[at]))
            ++at;
        size_t end = at;
        while (end < n && !word_blank(s[end]))
            ++end;
        if (end > at) out.push_back(s.substr(at, end - at));
        at = end;
    }
    return out;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as scripts write it: an optional minus, digits with an
// optional fraction, an optional exponent. No plus, no blanks, no hex, no
// "inf" or "nan": those are mistakes, not numbers.
bool to_number(std::string_view word, double& out) {
    size_t i = 0, n = word.size();
    auto digits = [&] {
        size_t start = i;
        while (i < n && digit(word[i]))
            ++i;
        return i - start;
    };
    if (i < n && word[i] == '-') ++i;
    size_t whole = digits(), fraction = 0;
    if (i < n && word[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return false;
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    if (i != n) return false;
#ifdef __cpp_lib_to_chars
    auto [end, error] = std::from_chars(word.data(), word.data() + n, out);
    return error == std::errc() && end == word.data() + n && std::isfinite(out);
#else
    // The web build's standard library reads no floating point with
    // from_chars; strtod reads the same checked form there, where the
    // locale is always C.
    // strtod needs the word ended by a NUL, which a view of a line has not.
    const std::string text(word);
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + n && std::isfinite(out);
#endif
}

// Decimal digits and nothing else, up to `max`.
bool to_whole(std::string_view word, uint64_t max, uint64_t& out) {
    if (word.empty() || word.size() > 19) return false;
    out = 0;
    for (char c : word) {
        if (!digit(c)) return false;
        out = out * 10 + static_cast<uint64_t>(c - '0');
    }
    return out <= max;
}

// "12" ticks, "2s" or "500ms": the amount and how many ticks one of it is.
bool to_wait(std::string_view word, double& amount, double& ticks_each) {
    uint64_t whole = 0;
    if (word.size() > 2 && word.ends_with("ms") && to_number(word.substr(0, word.size() - 2), amount))
        ticks_each = 0.064;
    else if (word.size() > 1 && word.ends_with("s") && to_number(word.substr(0, word.size() - 1), amount))
        ticks_each = 64;
    else if (to_whole(word, UINT32_MAX, whole))
        amount = static_cast<double>(whole), ticks_each = 1;
    else
        return false;
    return amount >= 0;
}

std::string hex_byte(unsigned value) {
    const char* digits = "0123456789abcdef";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}

} // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x" + hex_byte(byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            out += "\\u00" + hex_byte(next); // U+0080..U+009F in UTF-8
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<uint32_t> parse_seed(const std::string& text) {
    uint64_t n = 0;
    if (!to_whole(text, UINT32_MAX, n)) return std::nullopt;
    return static_cast<uint32_t>(n);
}

std::optional<Command> parse_line(std::string_view raw, int line_number, const std::string& file) {
    std::string_view line = trim(raw);
    if (line.empty() || line[0] == '#') return std::nullopt;
    auto bad = [&](const std::string& what) { return ScriptError(file, line_number, what); };
    size_t space = line.find_first_of(" \t");
    std::string_view verb = line.substr(0, space),
                     rest = space == std::string_view::npos ? std::string_view() : trim(line.substr(space));
    Command c;
    c.line = line_number;
    bool known = false;
    for (const auto& v : verbs)
        if (verb == v.name) c.verb = v.verb, known = true;
    if (!known) throw bad("unknown command '" + std::string(verb) + "'");
    std::vector<std::string_view> args = words(rest);
    auto need = [&](size_t count, const char* usage) {
        if (args.size() != count) throw bad(std::string("expected ") + usage);
    };
    auto number = [&](size_t i, const char* usage) {
        double n = 0;
        if (!to_number(args[i], n)) throw bad(std::string("expected ") + usage);
        return n;
    };
    switch (c.verb) {
    case Verb::Seed: {
        need(1, "seed N");
        auto seed = parse_seed(std::string(args[0]));
        if (!seed) throw bad("expected seed N, a whole number from 0 to 4294967295");
        c.x = *seed;
        break;
    }
    case Verb::Screen:
    case Verb::Resize:
        need(2, "W H in twips");
        c.x = number(0, "W H in twips");
        c.y = number(1, "W H in twips");
        if (c.x <= 0 || c.y <= 0 || c.x > limits::max_size || c.y > limits::max_size)
            throw bad("sizes must be above 0 and at most 10000000");
        break;
    case Verb::Wait: {
        need(1, "wait N, wait Ns or wait Nms");
        double amount = 0, ticks_each = 0;
        if (!to_wait(args[0], amount, ticks_each)) throw bad("expected wait N, wait Ns or wait Nms");
        // Rounded up to whole ticks; the slack keeps 1000ms, which the
        // multiplication makes a hair over 64, at 64.
        double ticks = std::ceil(amount * ticks_each - 1e-9);
        if (!(ticks <= static_cast<double>(limits::max_wait)))
            throw bad("a wait is at most a day (86400s, 5529600 ticks)");
        c.ticks = static_cast<int64_t>(ticks);
        break;
    }
    case Verb::KeyDown:
    case Verb::KeyUp:
    case Verb::Key: {
        need(1, "a key code");
        uint64_t code = 0;
        if (!to_whole(args[0], limits::max_key, code)) throw bad("expected a key code from 0 to 255");
        c.x = static_cast<double>(code);
        break;
    }
    case Verb::Type:
        c.value = json::parse(rest.begin(), rest.end(), nullptr, false);
        if (!c.value.is_string()) throw bad("expected type \"TEXT\" with a JSON string");
        break;
    case Verb::Click:
    case Verb::Close:
        need(1, c.verb == Verb::Click ? "click FORM.CONTROL" : "close FORM");
        c.target = std::string(args[0]);
        break;
    case Verb::ClickAt:
        need(2, "clickat X Y in twips");
        c.x = number(0, "clickat X Y in twips");
        c.y = number(1, "clickat X Y in twips");
        if (std::fabs(c.x) > limits::max_twips || std::fabs(c.y) > limits::max_twips)
            throw bad("clickat X Y must be from -1000000000 to 1000000000");
        break;
    case Verb::Set: {
        if (args.size() < 2) throw bad("expected set PATH VALUE");
        c.target = std::string(args[0]);
        std::string_view value = trim(rest.substr(rest.find(args[0]) + args[0].size()));
        c.value = json::parse(value.begin(), value.end(), nullptr, false);
        if (!(c.value.is_number() || c.value.is_boolean() || c.value.is_string()))
            throw bad("expected a number, true, false or a JSON string as the value");
        break;
    }
    case Verb::Snapshot:
        need(1, "snapshot FILE.png");
        c.target = std::string(args[0]);
        break;
    case Verb::Dump:
        need(0, "dump with nothing after it");
        break;
    }
    // A name or a path with a NUL in it would be cut short at the NUL
    // where the system reads it.
    if (c.target.find('\0') != std::string::npos) throw bad("a NUL byte in '" + c.target + "'");
    return c;
}

std::vector<Command> parse_script(const std::string& text, const std::string& file) {
    std::vector<Command> commands;
    int line_number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (auto c = parse_line(std::string_view(text).substr(at, end - at), ++line_number, file))
            commands.push_back(std::move(*c));
        at = end + 1;
    }
    return commands;
}

namespace {

constexpr int64_t max_script_bytes = int64_t{64} << 20;

} // namespace

ScriptFile::ScriptFile(std::string path) : path_(std::move(path)) {
    // Only a regular file opens, so a FIFO with no writer is refused at
    // once instead of blocking the game before it starts.
    std::string why;
    fd_ = sdl::open_regular_file(path_, why);
    if (fd_ < 0) fail(why);
    struct stat info {};
    const bool measured = fstat(fd_, &info) == 0;
    const std::string why_not = !measured                           ? std::strerror(errno)
                                : info.st_size > max_script_bytes ? "larger than 64 MiB, too large for a script"
                                                                  : "";
    if (why_not.empty()) return;
    // The destructor does not run for a constructor that throws.
    close(fd_);
    fd_ = -1;
    fail(why_not);
}

ScriptFile::~ScriptFile() {
    if (fd_ >= 0) close(fd_);
}

void ScriptFile::fail(const std::string& why) const {
    throw ScriptFileError("cannot read script " + printable(path_) + ": " + why);
}

bool ScriptFile::fill() {
    if (at_end_) return false;
    buffer_.erase(0, at_);
    at_ = 0;
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(std::strerror(errno));
        if (got == 0) {
            at_end_ = true;
            return false;
        }
        bytes_read_ += got;
        // A file that grew past the limit while it was read is still too
        // large, and a line longer than that is no line of a script.
        if (bytes_read_ > max_script_bytes) fail("larger than 64 MiB, too large for a script");
        buffer_.append(chunk, static_cast<size_t>(got));
        return true;
    }
}

std::optional<Command> ScriptFile::next() {
    for (;;) {
        size_t end = buffer_.find('\n', at_);
        while (end == std::string::npos) {
            const size_t looked = buffer_.size() - at_; // fill() moves the line to the front
            if (!fill()) break;
            end = buffer_.find('\n', looked);
        }
        if (end == std::string::npos) {
            // The last line may have no line break after it.
            if (at_ >= buffer_.size()) return std::nullopt;
            end = buffer_.size();
        }
        std::string_view line = std::string_view(buffer_).substr(at_, end - at_);
        at_ = std::min(end + 1, buffer_.size());
        if (auto c = parse_line(line, ++line_, path_)) return c;
    }
}

void ScriptFile::rewind() {
    if (lseek(fd_, 0, SEEK_SET) < 0) fail(std::strerror(errno));
    buffer_.clear();
    at_ = 0;
    bytes_read_ = 0;
    line_ = 0;
    at_end_ = false;
}

} // namespace zr::script
