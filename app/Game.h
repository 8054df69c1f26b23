// The whole game: its four screens, created together and shown one after
// another, starting from the title screen.
#pragma once

#include "app/frmCover.h"
#include "arcade/frmCar.h"
#include "final/frmFinalScore.h"
#include "runtime/Runtime.h"
#include "typing/frmTyping.h"

struct Game {
    explicit Game(zr::Runtime& runtime) : runtime(runtime) {}

    // Loads the title screen and shows it.
    void start() { runtime.start(cover); }

    zr::Runtime& runtime;
    frmCover cover{runtime};
    frmCar car{runtime};
    frmTyping typing{runtime};
    frmFinalScore final_score{runtime};
};
