// A script played in real time; see ScriptedShow.h.
#include "program/ScriptedShow.h"

namespace zr::program {

using script::Verb;

void ScriptedShow::start() {
    for (pending_ = next(); pending_ && (pending_->verb == Verb::Seed || pending_->verb == Verb::Screen);
         pending_ = next())
        session_.run(*pending_);
    session_.start();
}

bool ScriptedShow::play_due(const Record& record) {
    Runtime& runtime = session_.runtime();
    while (pending_ && runtime.ticks() >= resume_at_ && !runtime.ended()) {
        const script::Command c = std::move(*pending_);
        pending_ = next();
        // The recording holds the script's inputs as well as the player's;
        // time passes in it by its own wait lines.
        const bool input = c.verb != Verb::Wait && c.verb != Verb::Dump && c.verb != Verb::Snapshot &&
                           c.verb != Verb::Seed && c.verb != Verb::Screen;
        if (input) record(c);
        resume_at_ = runtime.ticks() + session_.run(c);
    }
    return pending_.has_value();
}

} // namespace zr::program
