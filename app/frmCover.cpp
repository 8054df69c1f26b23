#include "app/frmCover.h"

frmCover::frmCover(zr::Runtime& runtime) : Form(runtime, "frmCover", "Form1", 10080, 8235) {
    Command1.Caption = "BEGIN";
    Command1.TextFont = {18, true};
    Command1.TabIndex = 2;
    Command1.on_click = [this] { Command1_Click(); };

    Label2.Caption = "By Brindlewood Studios";
    Label2.TextAlign = zr::Alignment::Center;
    Label2.TextFont = {24, true};
    Label2.TabIndex = 1;

    Image1.Picture = "emblem.jpg";
    Image1.Stretch = true;

    Label1.Caption = "TITLE";
    Label1.TextAlign = zr::Alignment::Center;
    Label1.TextFont = {24, true};
    Label1.TabIndex = 0;
}

void frmCover::Form_Load() {
    zr::CentreForm(*this);
}

// BEGIN hides the title for good and opens the game, which loads (and
// centres itself) before it is first shown.
void frmCover::Command1_Click() {
    SetVisible(false);
    Forms("frmCar").SetVisible(true);
}
