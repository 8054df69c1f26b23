// The bonus typing challenge: six phrases fly across the window one after
// another, and every exact entry of the phrase on screen earns a point.
#pragma once

#include "runtime/Form.h"

class frmTyping : public zr::Form {
public:
    explicit frmTyping(zr::Runtime& runtime);

    zr::CommandButton cmdNext{*this, "cmdNext", {3840, 2040, 3375, 615}};
    zr::Timer tmrBox{*this, "tmrBox", 1, false};
    zr::Timer tmrMain{*this, "tmrMain", 1, false};
    zr::CommandButton cmdStart{*this, "cmdStart", {3840, 2760, 3375, 1095}};
    zr::CommandButton cmdEnter{*this, "cmdEnter", {7200, 7200, 2295, 975}};
    zr::TextBox txtType{*this, "txtType", {360, 7200, 6615, 615}};
    zr::Label lblInstructions{*this, "lblInstructions", {480, 3840, 9975, 2655}};
    zr::Shape shpBase{*this, "shpBase", {0, 6720, 10815, 15}};
    zr::Label lblScore{*this, "lblScore", {1920, 8040, 495, 495}};
    zr::Label lblScoreName{*this, "lblScoreName", {960, 8040, 855, 495}};
    zr::Label lblBox{*this, "lblBox", {1200, 960, 8055, 975}};

protected:
    void Form_Load() override;

private:
    void cmdStart_Click();
    void cmdEnter_Click();
    void cmdNext_Click();
    void tmrMain_Timer();
    void tmrBox_Timer();

    zr::Integer intSpeedX;     // lblBox's step across per tmrMain tick; negative moves left
    zr::Integer intSpeedY;     // lblBox's step down per tmrMain tick; negative moves up
    zr::Integer intBonusScore; // correct entries so far, shown by lblScore
};
