// The final score (placeholder until its layout lands).
#pragma once

#include "runtime/Form.h"

class frmFinalScore : public zr::Form {
public:
    explicit frmFinalScore(zr::Runtime& runtime) : Form(runtime, "frmFinalScore", "Score", 9945, 8115) {}
};
