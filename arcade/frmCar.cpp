#include "arcade/frmCar.h"

#include <cmath>

#include "runtime/KeyCodes.h"

namespace {

constexpr zr::Colour white = zr::rgb(255, 255, 255);
constexpr zr::Colour dark_red = zr::rgb(192, 0, 0);
constexpr zr::Colour yellow = zr::rgb(255, 255, 0);

constexpr int hero_step = 200;
constexpr zr::Single power_full = 1935;
constexpr zr::Single power_step = 10;
constexpr zr::Single banana_step = 150;
constexpr int ability_ms = 6999; // how long slow motion and a shrink last

constexpr char instructions[] =
    "Move left and right with the arrow keys. The power bar is located in the upper right corner of the game "
    "window. Once it is filled, press 'A' to give yourself ammo and shoot bananas at them flaming dragons, "
    "press "
    "'S' to activate super awesome slow motion, and press 'D' to shrink those evil critters down to a "
    "fraction of "
    "their size. Both slow motion and shrinky-dinks don't last forever, so you must be careful. Plan "
    "accordingly "
    "because you only have 3 lives to lose. If your score over the course of those three lives is large "
    "enough, "
    "then you unlock the bonus level! Aren't you excited? No? Well, too bad because it's time for ZORBULON! "
    "Click "
    "these instructions to start the game.";

void white_label(zr::Label& label, float size_pt) {
    label.ForeColor = white;
    label.Transparent = true;
    label.TextFont = {size_pt, true};
}

} // namespace

frmCar::frmCar(zr::Runtime& runtime) : Form(runtime, "frmCar", "Zorbulon ", 12510, 11010) {
    BackColor = zr::sys::button_text;

    cmdNext.Caption = "Next";
    cmdNext.Visible = false;
    cmdNext.TabIndex = 10;
    cmdNext.on_click = [this] { cmdNext_Click(); };

    cmdContinue.Caption = "Continue";
    cmdContinue.Visible = false;
    cmdContinue.TabIndex = 8;
    cmdContinue.on_click = [this] { cmdContinue_Click(); };

    cmdRestart.Caption = "Restart";
    cmdRestart.Visible = false;
    cmdRestart.TabIndex = 5;
    cmdRestart.on_click = [this] { cmdRestart_Click(); };

    white_label(lblInstructions, 24);
    lblInstructions.TextAlign = zr::Alignment::Center;
    lblInstructions.on_click = [this] { lblInstructions_Click(); };

    white_label(lblLife, 18);
    white_label(lblLife1, 18);
    lblLife1.Caption = "LIFE:";
    white_label(lblAmmo, 18);
    white_label(lblAmmo1, 18);
    lblAmmo1.Caption = "AMMO: ";

    for (zr::Image& dragon : imgDragon) {
        dragon.Picture = "dragon.jpg";
        dragon.Stretch = true;
    }
    imgMain.Picture = "hero.jpg";
    imgMain.Stretch = true;
    imgMainReset.Picture = "hero.jpg"; // the hero's picture kept aside for a restart
    imgMainReset.Stretch = true;
    imgMainReset.Visible = false;
    imgBanana.Picture = "banana.gif";
    imgBanana.Stretch = true;
    imgBanana.Visible = false;
    imgDead.Picture = "dead.jpg";
    imgDead.Stretch = false;
    imgDead.Visible = false;

    lblReady.Caption = "READY!!!";
    lblReady.Visible = false;
    lblReady.Transparent = false;
    lblReady.BackColor = dark_red;
    lblReady.ForeColor = zr::sys::button_text;
    lblReady.TextAlign = zr::Alignment::Center;
    lblReady.TextFont = {12, true};

    shpPowerBar.FillSolid = true;
    shpPowerBar.FillColor = dark_red;
    shpPowerBar.BorderColor = zr::sys::menu;
    shpPowerBar.BackOpaque = false;

    lblScore.ForeColor = zr::sys::highlight_text;
    lblScore.Transparent = true;
    lblScore.TextFont = {18, true};
    lblScore1.Caption = "SCORE:";
    lblScore1.ForeColor = zr::sys::highlight_text;
    lblScore1.Transparent = true;
    lblScore1.TextFont = {18, true};

    for (zr::Shape& strip : shpStrip) {
        strip.BackOpaque = true;
        strip.BackColor = yellow;
    }

    set_stacking_order({&cmdNext,      &cmdContinue,  &cmdRestart,   &lblInstructions, &lblLife,
                        &lblLife1,     &imgDragon(3), &imgDragon(2), &imgMainReset,    &imgBanana,
                        &lblAmmo,      &lblAmmo1,     &lblReady,     &shpPowerBar,     &imgDead,
                        &lblScore,     &lblScore1,    &imgDragon(1), &imgMain,         &shpStrip(0),
                        &imgDragon(0), &shpStrip(1),  &shpStrip(2)});

    tmrPreGame.on_timer = [this] { tmrPreGame_Timer(); };
    tmrMovement.on_timer = [this] { tmrMovement_Timer(); };
    tmrSlowMovement.on_timer = [this] { tmrSlowMovement_Timer(); };
    tmrMain.on_timer = [this] { tmrMain_Timer(); };
    tmrScore.on_timer = [this] { tmrScore_Timer(); };
    tmrPower.on_timer = [this] { tmrPower_Timer(); };
    tmrShoot.on_timer = [this] { tmrShoot_Timer(); };
    tmrShrink.on_timer = [this] { tmrShrink_Timer(); };
    tmrSlowTime.on_timer = [this] { tmrSlowTime_Timer(); };

    declare_variables({{"intMoveX", &intMoveX},
                       {"intIndex", &intIndex},
                       {"intScore", &intScore},
                       {"intAmmo", &intAmmo},
                       {"intLives", &intLives}});
}

// ---------------------------------------------------------------- loading

void frmCar::Form_Load() {
    // The hero's feet rest on the window's outer height, so part of the
    // picture hangs below the playfield.
    imgMain.Top = Height() - imgMain.Height;
    intAmmo = 0;
    intLives = 2;
    Randomize();
    // The banana waits just outside the top-left corner until it is thrown.
    imgBanana.Top = -imgBanana.Height;
    imgBanana.Left = -imgBanana.Width;
    for (intIndex = 0; intIndex <= 2; intIndex = intIndex + 1)
        shpStrip(intIndex).Left = Width() / 2;
    zr::CentreForm(*this);
    intScore = 0;
    shpPowerBar.Width = 0;
    sndPlaySoundA(music_path(), 1); // once, in the background
}

int32_t frmCar::Rand(int32_t low, int32_t high) {
    float r = Rnd();
    int64_t span = int64_t{high} - int64_t{low};
    if (span < INT32_MIN || span > INT32_MAX) throw zr::RuntimeError::overflow();
    int64_t n = span + 1;
    if (n > INT32_MAX) throw zr::RuntimeError::overflow();
    double x = std::floor(static_cast<double>(r) * static_cast<double>(n));
    return zr::to_long(x + low);
}

// ---------------------------------------------------------- pre-game demo

void frmCar::tmrPreGame_Timer() {
    lblInstructions.Visible = true;
    lblInstructions.Top = 1400;
    lblInstructions.Left = 180;
    lblInstructions.Height = 7740;
    lblInstructions.Width = 12075;
    lblInstructions.Caption = instructions;
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1)
        imgDragon(intIndex).Visible = false;
    for (intIndex = 0; intIndex <= 2; intIndex = intIndex + 1)
        shpStrip(intIndex).Visible = false;
    // The hero can be tried out before play starts.
    MoveHero();
    // The hidden strips keep scrolling, so play starts wherever they got to.
    for (intIndex = 0; intIndex <= 2; intIndex = intIndex + 1) {
        shpStrip(intIndex).Top = shpStrip(intIndex).Top + 100;
        if (shpStrip(intIndex).Top >= Height()) shpStrip(intIndex).Top = -shpStrip(intIndex).Height;
    }
}

void frmCar::lblInstructions_Click() {
    tmrPreGame.SetEnabled(false);
    lblInstructions.Visible = false;
    tmrPower.SetEnabled(true);
    tmrMovement.SetEnabled(true);
    tmrMain.SetEnabled(true);
    tmrScore.SetEnabled(true);
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1)
        imgDragon(intIndex).Visible = true;
    for (intIndex = 0; intIndex <= 2; intIndex = intIndex + 1)
        shpStrip(intIndex).Visible = true;
    imgMain.Left = Width() / 2;
}

// ------------------------------------------------------------------- keys

// Keys act whatever state the game is in: a full bar can be spent during
// the demo or while play waits for Continue.
void frmCar::Form_KeyDown(zr::Integer KeyCode, zr::Integer /*Shift*/) {
    if (KeyCode == zr::key::Right) {
        intMoveX = hero_step;
    } else if (KeyCode == zr::key::Left) {
        intMoveX = -hero_step;
    } else if (KeyCode == zr::key::S) {
        if (shpPowerBar.Width >= power_full) {
            shpPowerBar.Width = 0;
            tmrSlowTime.SetEnabled(true);
            tmrMovement.SetEnabled(false);
            tmrSlowMovement.SetEnabled(true);
            lblReady.Visible = false;
        }
    } else if (KeyCode == zr::key::A) {
        // Throw one banana from the hero's head, one in the air at a time.
        // A throw always empties the bar, so one press never both throws
        // and collects.
        if (intAmmo > 0 && !imgBanana.Visible) {
            imgBanana.Left = imgMain.Left;
            imgBanana.Top = imgMain.Top - imgBanana.Height;
            imgBanana.Visible = true;
            tmrShoot.SetEnabled(true);
            shpPowerBar.Width = 0;
            intAmmo = intAmmo - 1;
        }
        if (shpPowerBar.Width >= power_full && intAmmo == 0) {
            intAmmo = intAmmo + 3;
            shpPowerBar.Width = 0;
        }
    } else if (KeyCode == zr::key::D) {
        if (shpPowerBar.Width >= power_full) {
            tmrShrink.SetEnabled(true);
            shpPowerBar.Width = 0;
        }
    }
}

// Letting go of any key stops the hero, even with an arrow still held.
void frmCar::Form_KeyUp(zr::Integer /*KeyCode*/, zr::Integer /*Shift*/) {
    intMoveX = 0;
}

// ----------------------------------------------------------------- motion

// The hero steps sideways and stops at either edge of the outer window.
void frmCar::MoveHero() {
    if (intMoveX == 0) return;
    imgMain.Left = imgMain.Left + intMoveX;
    if (imgMain.Left <= 0) imgMain.Left = 0;
    if (imgMain.Left + imgMain.Width >= Width()) imgMain.Left = Width() - imgMain.Width;
}

void frmCar::tmrMovement_Timer() {
    MoveHero();
    for (intIndex = 0; intIndex <= 2; intIndex = intIndex + 1) {
        shpStrip(intIndex).Top = shpStrip(intIndex).Top + 100;
        if (shpStrip(intIndex).Top >= Height()) shpStrip(intIndex).Top = -shpStrip(intIndex).Height;
    }
    // A dragon that has dropped out of the bottom comes back above the top
    // in a new column, wherever it fits with its current width.
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1) {
        imgDragon(intIndex).Top = imgDragon(intIndex).Top + 140;
        if (imgDragon(intIndex).Top >= Height()) {
            imgDragon(intIndex).Top = -imgDragon(intIndex).Height;
            imgDragon(intIndex).Left =
                static_cast<zr::Single>(Rand(0, zr::to_long(Width() - imgDragon(intIndex).Width)));
            imgDragon(intIndex).Visible = true;
        }
    }
}

// Slow motion slows the world but not the hero. Strips and dragons turn
// back at fixed lines near the bottom of the playfield, and a dragon keeps
// its column, so slow motion also makes the dragons predictable.
void frmCar::tmrSlowMovement_Timer() {
    MoveHero();
    for (intIndex = 0; intIndex <= 2; intIndex = intIndex + 1) {
        shpStrip(intIndex).Top = shpStrip(intIndex).Top + 50;
        if (shpStrip(intIndex).Top >= 9075) shpStrip(intIndex).Top = -shpStrip(intIndex).Height;
    }
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1) {
        imgDragon(intIndex).Top = imgDragon(intIndex).Top + 60;
        if (imgDragon(intIndex).Top >= 9100) imgDragon(intIndex).Top = -imgDragon(intIndex).Height;
    }
}

// -------------------------------------------------------------- main tick

void frmCar::tmrMain_Timer() {
    lblScore.Caption = zr::Str(intScore);
    lblAmmo.Caption = zr::Str(intAmmo);
    lblLife.Caption = zr::Str(intLives);

    // The hero is larger than a dragon at every size, so testing the
    // dragon's four corners finds every touch. The tests go on after a hit,
    // against the places the hit left, and every corner inside counts again.
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1) {
        TouchHero(imgDragon(intIndex).Left, imgDragon(intIndex).Top + imgDragon(intIndex).Height);
        TouchHero(imgDragon(intIndex).Left, imgDragon(intIndex).Top);
        TouchHero(imgDragon(intIndex).Left + imgDragon(intIndex).Width, imgDragon(intIndex).Top);
        TouchHero(imgDragon(intIndex).Left + imgDragon(intIndex).Width,
                  imgDragon(intIndex).Top + imgDragon(intIndex).Height);
    }

    // A banana hits when one of its side edges lies strictly within a
    // dragon's span and its top has come above the dragon's bottom. Only
    // bananas in hand make the test run at all, so the last banana thrown
    // flies through dragons.
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1) {
        if (intAmmo > 0) {
            zr::Image& d = imgDragon(intIndex);
            if (d.Top + d.Height > imgBanana.Top && imgBanana.Left > d.Left &&
                d.Left + d.Width > imgBanana.Left) {
                BananaHit();
            }
        }
        if (intAmmo > 0) {
            zr::Image& d = imgDragon(intIndex);
            zr::Single banana_right = imgBanana.Left + imgBanana.Width;
            if (d.Top + d.Height > imgBanana.Top && d.Left + d.Width > banana_right &&
                banana_right > d.Left) {
                BananaHit();
            }
        }
    }
}

// The dragon goes back above the top edge in its own column and the banana
// is put away outside the top-left corner.
void frmCar::BananaHit() {
    imgDragon(intIndex).Top = -100 - imgDragon(intIndex).Height;
    imgBanana.Visible = false;
    imgBanana.Left = -imgBanana.Width;
    imgBanana.Top = -imgBanana.Height;
}

// A dragon's corner on or inside the hero's rectangle costs a life, or the
// game when no spare life is left.
void frmCar::TouchHero(zr::Single x, zr::Single y) {
    if (y >= imgMain.Top && imgMain.Top + imgMain.Height >= y && x >= imgMain.Left &&
        imgMain.Left + imgMain.Width >= x) {
        if (intLives > 0) LifeLost();
        if (intLives == 0) GameOver();
    }
}

// One point a second. The score holds at the largest count rather than
// ending the program after nine hours of play.
void frmCar::tmrScore_Timer() {
    if (intScore < zr::Integer::max) intScore = intScore + 1;
}

// ------------------------------------------------------ power and abilities

void frmCar::tmrPower_Timer() {
    shpPowerBar.Width = shpPowerBar.Width + power_step;
    // Re-armed on every tick: a shrink always starts on the next tick.
    tmrShrink.SetInterval(1);
    if (shpPowerBar.Width >= power_full) {
        shpPowerBar.Width = power_full;
        lblReady.Visible = true;
    }
}

void frmCar::tmrShoot_Timer() {
    imgBanana.Top = imgBanana.Top - banana_step;
    if (-imgBanana.Height >= imgBanana.Top) {
        imgBanana.Visible = false;
        tmrShoot.SetEnabled(false);
    }
}

// The shrink remembers where it is by its own interval: at 1 the next tick
// shrinks the dragons, at 6999 it grows them back.
void frmCar::tmrShrink_Timer() {
    if (tmrShrink.Interval() == ability_ms) {
        for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1) {
            imgDragon(intIndex).Height = 1740;
            imgDragon(intIndex).Width = 1455;
        }
        tmrShrink.SetEnabled(false);
        tmrPower.SetEnabled(true);
    }
    if (tmrShrink.Interval() == 1) {
        for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1) {
            imgDragon(intIndex).Height = 870;
            imgDragon(intIndex).Width = 727;
        }
        tmrPower.SetEnabled(false); // no new power while the dragons are small
        tmrShrink.SetInterval(ability_ms);
    }
}

// Slow motion keeps its phase in its own interval too, and nothing sets it
// back: only the first slow motion of a run has the extra opening tick.
void frmCar::tmrSlowTime_Timer() {
    if (tmrSlowTime.Interval() == ability_ms) {
        tmrSlowMovement.SetEnabled(false);
        tmrMovement.SetEnabled(true);
        tmrSlowTime.SetEnabled(false);
    }
    if (tmrSlowTime.Interval() == 1) tmrSlowTime.SetInterval(ability_ms);
}

// ------------------------------------------------- lives and game over

void frmCar::DragonsToStartingPlaces() {
    imgDragon(0).Left = 840;
    imgDragon(0).Top = 840;
    imgDragon(1).Top = 4200;
    imgDragon(1).Left = 10200;
    imgDragon(2).Top = 10200;
    imgDragon(2).Left = 480;
    imgDragon(3).Top = 600;
    imgDragon(3).Left = 10680;
}

// Play freezes where the hero was hit. A banana in flight and a shrink
// under way are left to finish on their own.
void frmCar::LifeLost() {
    tmrSlowTime.SetEnabled(false);
    tmrSlowMovement.SetEnabled(false);
    tmrScore.SetEnabled(false);
    tmrMain.SetEnabled(false);
    tmrMovement.SetEnabled(false);
    imgBanana.Visible = false;
    tmrPower.SetEnabled(false);
    DragonsToStartingPlaces();
    cmdContinue.Visible = true;
}

// Continue costs the life and resumes at normal speed, the bar filling on
// from where it stood.
void frmCar::cmdContinue_Click() {
    imgMain.Left = Width() / 2;
    imgMain.Top = Height() - imgMain.Height;
    tmrScore.SetEnabled(true);
    tmrMain.SetEnabled(true);
    tmrMovement.SetEnabled(true);
    cmdContinue.Visible = false;
    intLives = intLives - 1;
    tmrPower.SetEnabled(true);
}

// The hero's image becomes the game-over picture spread over the whole
// window. The power bar keeps filling out of sight, which is why a restart
// need not switch it on.
void frmCar::GameOver() {
    imgMain.Picture = imgDead.Picture;
    imgMain.Height = Height();
    imgMain.Width = Width();
    imgBanana.Visible = false;
    shpPowerBar.Visible = false;
    imgMain.Top = 0;
    imgMain.Left = 0;
    cmdRestart.Visible = true;
    tmrMovement.SetEnabled(false);
    imgDragon(0).Visible = false;
    imgDragon(1).Visible = false;
    imgDragon(2).Visible = false;
    imgDragon(3).Visible = false;
    tmrSlowTime.SetEnabled(false);
    tmrSlowMovement.SetEnabled(false);
    tmrScore.SetEnabled(false);
    tmrMain.SetEnabled(false);
    cmdNext.Visible = true;
}

void frmCar::cmdRestart_Click() {
    imgMain.Picture = imgMainReset.Picture;
    imgMain.Height = 2205;
    imgMain.Width = 2085;
    imgMain.Left = Width() / 2;
    imgMain.Top = Height() - imgMain.Height;
    shpPowerBar.Width = 0;
    shpPowerBar.Visible = true;
    intLives = 2;
    cmdNext.Visible = false;
    intScore = 0;
    intAmmo = 0;
    tmrMovement.SetEnabled(true);
    tmrMain.SetEnabled(true);
    for (intIndex = 0; intIndex <= 3; intIndex = intIndex + 1)
        imgDragon(intIndex).Visible = true;
    tmrScore.SetEnabled(true);
    DragonsToStartingPlaces();
    cmdRestart.Visible = false;
}

// Leaving the arcade: a score of 5 or more earns the typing bonus.
void frmCar::cmdNext_Click() {
    SetVisible(false);
    Forms(intScore < 5 ? "frmFinalScore" : "frmTyping").SetVisible(true);
}
