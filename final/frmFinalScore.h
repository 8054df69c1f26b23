// The final score: the arcade score and the typing score added up while the
// screen loads, revealed over a photograph when the player asks.
#pragma once

#include <string>

#include "runtime/Form.h"

class frmFinalScore : public zr::Form {
public:
    explicit frmFinalScore(zr::Runtime& runtime);

    zr::CommandButton cmdExit{*this, "cmdExit", {3360, 7440, 3375, 615}};
    zr::CommandButton cmdReveal{*this, "cmdReveal", {3360, 1920, 3135, 615}};
    zr::Label lblScore{*this, "lblScore", {3000, 3960, 3375, 1695}};
    zr::Image imgVelmo{*this, "imgVelmo", {2160, 2640, 5745, 4650}};
    zr::Label lblStuff{*this, "lblStuff", {1320, 480, 7215, 1335}};

protected:
    void Form_Load() override;

private:
    void cmdReveal_Click();
    void cmdExit_Click();

    // Another screen's score, as its score label shows it.
    zr::Integer ScoreOf(const std::string& form_name);

    zr::Integer intArcadeScore; // from frmCar's lblScore
    zr::Integer intBonusScore;  // from frmTyping's lblScore
    zr::Integer intTotalScore;  // the total, held to the 16-bit range; see Form_Load
};
