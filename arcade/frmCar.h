// The arcade game screen (placeholder until its layout lands).
#pragma once

#include "runtime/Form.h"

class frmCar : public zr::Form {
public:
    explicit frmCar(zr::Runtime& runtime) : Form(runtime, "frmCar", "Zorbulon ", 12510, 11010) {}
};
