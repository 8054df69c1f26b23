// What a platform runs: some game on the forms runtime. The platform hands
// it ticks and the player's input and draws its shown forms; which game it
// is, and where any scripted input comes from, only the program knows.
#pragma once

#include <functional>

#include "runtime/Runtime.h"
#include "script/Command.h"

namespace zr::sdl {

class Show {
public:
    using Record = std::function<void(const script::Command&)>;

    virtual ~Show() = default;
    virtual Runtime& runtime() = 0;
    // Loads and shows the first screen; once, before the first frame.
    virtual void start() = 0;
    // Plays the scripted input due by now, handing each input to record
    // before it reaches the game. True while scripted input is still to
    // come. Throws ScriptError for a line that cannot run.
    virtual bool play_due(const Record& record) = 0;
};

} // namespace zr::sdl
