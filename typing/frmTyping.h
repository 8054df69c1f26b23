// The bonus typing challenge (placeholder until its layout lands).
#pragma once

#include "runtime/Form.h"

class frmTyping : public zr::Form {
public:
    explicit frmTyping(zr::Runtime& runtime) : Form(runtime, "frmTyping", "Typing Challenge", 10755, 8565) {}
};
