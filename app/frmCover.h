// The title screen: the studio's emblem and a BEGIN button.
#pragma once

#include "runtime/Form.h"

class frmCover : public zr::Form {
public:
    explicit frmCover(zr::Runtime& runtime);

    zr::CommandButton Command1{*this, "Command1", {2640, 7560, 4935, 615}};
    zr::Label Label2{*this, "Label2", {1560, 6600, 7095, 735}};
    zr::Image Image1{*this, "Image1", {1560, 1560, 7080, 4890}};
    zr::Label Label1{*this, "Label1", {2520, 720, 4335, 1095}};

protected:
    void Form_Load() override;

private:
    void Command1_Click();
};
