#include "typing/frmTyping.h"

namespace {

// The six phrases, in the order they fly. The phrase in lblBox is the
// challenge's whole progress: every rule below asks which one is showing.
const std::string phrase_cool = "Cool";
const std::string phrase_booty = "Booty";
const std::string phrase_wizard = "Wonderful Wizard of Oz";
const std::string phrase_quenlow = "Mr. Quenlow makes my day";
const std::string phrase_thunderdome = "Beyond the Thunderdome";
const std::string phrase_cheese = "Cheese Wheel Mustache";

} // namespace

frmTyping::frmTyping(zr::Runtime& runtime) : Form(runtime, "frmTyping", "Typing Challenge", 10755, 8565) {
    cmdNext.Caption = "Next";
    cmdNext.Visible = false;
    cmdNext.TabIndex = 7;
    cmdNext.on_click = [this] { cmdNext_Click(); };

    cmdStart.Caption = "START";
    cmdStart.TabIndex = 3;
    cmdStart.SetDefault(true);
    cmdStart.on_click = [this] { cmdStart_Click(); };

    cmdEnter.Caption = "ENTER";
    cmdEnter.Enabled = false;
    cmdEnter.TabIndex = 2;
    cmdEnter.on_click = [this] { cmdEnter_Click(); };

    txtType.Enabled = false;
    txtType.TextAlign = zr::Alignment::Center;
    txtType.TextFont = {18, false};
    txtType.TabIndex = 1;

    lblInstructions.Caption =
        "Type to your heart's content in this awesomely awesome bonus game. Make sure that you type the "
        "EXACT "
        "spelling and wording. Capitals are important. If a magical picture flies by, then type the word you "
        "believe should correspond with the image. Also, make sure that word has a capital letter at the "
        "beginning.";
    lblInstructions.Transparent = true;
    lblInstructions.TextAlign = zr::Alignment::Center;
    lblInstructions.TextFont = {18, false};

    // shpBase keeps the shape's defaults: a one-pixel border and no fill,
    // which draws it as the floor line across the window.

    lblScore.TextAlign = zr::Alignment::Center;
    lblScore.TextFont = {18, true};

    lblScoreName.Caption = "Score";
    lblScoreName.TextAlign = zr::Alignment::Left;
    lblScoreName.TextFont = {13.5f, true};

    lblBox.TextAlign = zr::Alignment::Center;
    lblBox.TextFont = {24, true};

    tmrBox.on_timer = [this] { tmrBox_Timer(); };
    tmrMain.on_timer = [this] { tmrMain_Timer(); };

    set_stacking_order({&cmdNext, &cmdStart, &cmdEnter, &txtType, &lblInstructions, &shpBase, &lblScore,
                        &lblScoreName, &lblBox});
    declare_variables(
        {{"intSpeedX", &intSpeedX}, {"intSpeedY", &intSpeedY}, {"intBonusScore", &intBonusScore}});
}

void frmTyping::Form_Load() {
    zr::CentreForm(*this);
}

// START hands the Enter key over to ENTER, sets both timers going and sends
// the first phrase in from just beyond the right edge.
void frmTyping::cmdStart_Click() {
    cmdEnter.SetDefault(true);
    cmdEnter.Enabled = true;
    cmdStart.Visible = false;
    tmrMain.SetEnabled(true);
    tmrBox.SetEnabled(true);
    txtType.Enabled = true; // a disabled box cannot take the focus
    txtType.SetFocus();
    lblInstructions.Visible = false;
    lblBox.Left = Width();
    lblBox.Caption = phrase_cool;
}

// An entry scores when it is exactly the phrase on screen right now, so a
// phrase can be typed again for another point while it is still flying.
void frmTyping::cmdEnter_Click() {
    if (!lblBox.Caption.empty() && txtType.Text() == lblBox.Caption) {
        // The score stops at the top of its range instead of overflowing,
        // as the arcade score does: a tireless typist must not end the game.
        if (intBonusScore < zr::Integer::max) intBonusScore = intBonusScore + 1;
    }
    txtType.SetText("");
    // Clicking ENTER with the mouse takes the focus; give it straight back
    // so the player can keep typing.
    txtType.SetFocus();
}

void frmTyping::cmdNext_Click() {
    SetVisible(false);
    Forms("frmFinalScore").SetVisible(true);
}

// Shows the score and moves the flying phrase by its current step.
void frmTyping::tmrMain_Timer() {
    lblScore.Caption = zr::Str(intBonusScore);
    if (intSpeedY != 0) lblBox.Top = lblBox.Top + intSpeedY;
    if (intSpeedX != 0) lblBox.Left = lblBox.Left + intSpeedX;
}

// Checks whether the phrase on screen has finished its path and, if so,
// places the next one and gives it its step. Every check reads the caption
// and the label's place afresh, and the window's size at that moment, so a
// resized window moves the placements that use it. No phrase starts where
// its own finish test already holds, so one tick hands over at most once.
void frmTyping::tmrBox_Timer() {
    // "Cool" crosses right to left near the top; it gets its step here
    // because START only places it.
    if (lblBox.Caption == phrase_cool) intSpeedX = -100;

    // "Cool" has gone past the left edge: "Booty" drops from the top-left
    // corner.
    if (lblBox.Left + lblBox.Width <= 0 && lblBox.Caption == phrase_cool) {
        txtType.SetText("");
        lblBox.Top = 0;
        lblBox.Left = 0;
        intSpeedX = 0;
        lblBox.Caption = phrase_booty;
        intSpeedY = 65;
    }

    // "Booty" has reached the floor line: the wizard rises from just under it.
    if (lblBox.Top + lblBox.Height >= shpBase.Top && lblBox.Caption == phrase_booty) {
        txtType.SetText("");
        lblBox.Top = shpBase.Top;
        intSpeedY = -20;
        lblBox.Caption = phrase_wizard;
    }

    // The wizard has gone out through the top: the next phrase climbs
    // diagonally in from the right edge.
    if (lblBox.Top + lblBox.Height <= 0 && lblBox.Caption == phrase_wizard) {
        txtType.SetText("");
        lblBox.Left = Width();
        lblBox.Top = 5670;
        intSpeedY = -10;
        intSpeedX = -26;
        lblBox.Caption = phrase_quenlow;
    }

    // That one has gone out through the top too: the next crosses left to
    // right through the middle, starting just beyond the left edge.
    if (lblBox.Top + lblBox.Height <= 0 && lblBox.Caption == phrase_quenlow) {
        txtType.SetText("");
        lblBox.Left = -lblBox.Width;
        intSpeedY = 0;
        intSpeedX = 30;
        lblBox.Top = 3000;
        lblBox.Caption = phrase_thunderdome;
    }

    // Past the right edge: the last phrase climbs from the bottom-right
    // corner out to the left.
    if (lblBox.Left >= Width() && lblBox.Caption == phrase_thunderdome) {
        txtType.SetText("");
        lblBox.Left = Width();
        lblBox.Top = Height();
        lblBox.Caption = phrase_cheese;
        intSpeedY = -30;
        intSpeedX = -50;
    }

    // The last phrase is gone: offer Next and stop taking entries. The label
    // keeps drifting out of sight, and this repeats on every later tick.
    if (lblBox.Left <= -lblBox.Width && lblBox.Caption == phrase_cheese) {
        cmdNext.Visible = true;
        cmdEnter.Enabled = false;
    }
}
