// The game as a platform runs it: a session that starts on the title,
// with a script's lines played in real time before the player takes over.
#pragma once

#include <cstdint>
#include <optional>

#include "script/Session.h"
#include "sdl/Show.h"

namespace zr::program {

class ScriptedShow : public sdl::Show {
public:
    // script, if any, is read a line at a time as it plays.
    ScriptedShow(script::Session& session, script::ScriptFile* script) : session_(session), script_(script) {}

    Runtime& runtime() override { return session_.runtime(); }
    // The script's seed and screen lines come before the title loads.
    void start() override;
    bool play_due(const Record& record) override;

private:
    std::optional<script::Command> next() { return script_ ? script_->next() : std::nullopt; }

    script::Session& session_;
    script::ScriptFile* script_;
    std::optional<script::Command> pending_; // the next line to play
    int64_t resume_at_ = 0;                  // the tick it plays at
};

} // namespace zr::program
