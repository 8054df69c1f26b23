#include "final/frmFinalScore.h"

#include <algorithm>
#include <cstdint>

frmFinalScore::frmFinalScore(zr::Runtime& runtime) : Form(runtime, "frmFinalScore", "Score", 9945, 8115) {
    cmdExit.Caption = "End the Show";
    cmdExit.Visible = false;
    cmdExit.TabIndex = 3;
    cmdExit.on_click = [this] { cmdExit_Click(); };

    cmdReveal.Caption = "Reveal";
    cmdReveal.TabIndex = 2;
    cmdReveal.on_click = [this] { cmdReveal_Click(); };

    lblScore.Visible = false;
    lblScore.ForeColor = zr::sys::highlight_text;
    lblScore.BackColor = zr::sys::menu_text;
    lblScore.TextAlign = zr::Alignment::Center;
    lblScore.TextFont = {67.5f, true};

    imgVelmo.Visible = false;
    imgVelmo.Picture = "photo.jpg";
    imgVelmo.Stretch = true;

    lblStuff.Caption = "It is time to reveal your final score! MINDFREAK! Are you ready?";
    lblStuff.TextAlign = zr::Alignment::Center;
    lblStuff.TextFont = {18, true};

    set_stacking_order({&cmdExit, &cmdReveal, &lblScore, &imgVelmo, &lblStuff});
    declare_variables({{"intArcadeScore", &intArcadeScore},
                       {"intBonusScore", &intBonusScore},
                       {"intTotalScore", &intTotalScore}});
}

// The scores come over as the text of the other screens' score labels. A
// player who scored under 5 in the arcade never saw the typing challenge,
// whose score label is then still empty: an empty label counts as 0.
zr::Integer frmFinalScore::ScoreOf(const std::string& form_name) {
    const std::string& text = Forms(form_name).control<zr::Label>("lblScore").Caption;
    if (text.empty()) return 0;
    return zr::CInt(text);
}

// The total is worked out once, before the screen is first drawn, and kept
// hidden until Reveal.
void frmFinalScore::Form_Load() {
    zr::CentreForm(*this);
    intArcadeScore = ScoreOf("frmCar");
    intBonusScore = ScoreOf("frmTyping");
    // Two 16-bit scores can add up past the 16-bit range, and that must not
    // end the game at its very last screen. The sum is taken in 32 bits and
    // shown in full; intTotalScore keeps its 16-bit type for anything that
    // looks at it, so it holds the sum held to -32768..32767.
    int32_t total = int32_t{intArcadeScore.value()} + int32_t{intBonusScore.value()};
    intTotalScore = std::clamp<int32_t>(total, zr::Integer::min, zr::Integer::max);
    lblScore.Caption = std::to_string(total);
}

// Reveal shows the photograph with the score over it and the way out; a
// second click shows what is already shown.
void frmFinalScore::cmdReveal_Click() {
    imgVelmo.Visible = true;
    lblScore.Visible = true;
    cmdExit.Visible = true;
}

void frmFinalScore::cmdExit_Click() {
    End();
}
