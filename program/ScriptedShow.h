// The game as a platform runs it: a session that starts on the title,
// with a script's lines played in real time before the player takes over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "script/Session.h"
#include "sdl/Show.h"

namespace zr::program {

class ScriptedShow : public sdl::Show {
public:
    // The script's lines, handed over one at a time as they play (nothing
    // after the last); none for a game without a script.
    using Lines = std::function<std::optional<script::Command>()>;
    ScriptedShow(script::Session& session, Lines lines = nullptr)
        : session_(session), lines_(std::move(lines)) {}

    Runtime& runtime() override { return session_.runtime(); }
    // The script's seed and screen lines come before the title loads.
    void start() override;
    bool play_due(const Record& record) override;

private:
    std::optional<script::Command> next() { return lines_ ? lines_() : std::nullopt; }

    script::Session& session_;
    Lines lines_;
    std::optional<script::Command> pending_; // the next line to play
    int64_t resume_at_ = 0;                  // the tick it plays at
};

} // namespace zr::program
