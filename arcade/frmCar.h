// The arcade game screen: the hero dodges four falling dragons while a power
// bar fills for bananas, slow motion or shrunken dragons. Timers carry the
// whole game; each one has a single job and they meet through the controls
// and the module variables below.
#pragma once

#include <cstdint>

#include "runtime/Form.h"

class frmCar : public zr::Form {
public:
    explicit frmCar(zr::Runtime& runtime);

    // A whole number from low to high, both included.
    int32_t Rand(int32_t low, int32_t high);

    // Controls, from the top of the stacking order down.
    zr::CommandButton cmdNext{*this, "cmdNext", {5760, 4440, 1215, 495}};
    zr::CommandButton cmdContinue{*this, "cmdContinue", {5760, 5040, 1215, 495}};
    zr::CommandButton cmdRestart{*this, "cmdRestart", {5640, 5640, 1455, 735}};
    zr::Label lblInstructions{*this, "lblInstructions", {240, 1680, 615, 735}};
    zr::Label lblLife{*this, "lblLife", {1080, 960, 495, 375}};
    zr::Label lblLife1{*this, "lblLife1", {120, 960, 975, 375}};
    zr::ControlArray<zr::Image, 4> imgDragon{*this,
                                             "imgDragon",
                                             {{{2400, 240, 1455, 1740},
                                               {10200, 4200, 1455, 1740},
                                               {480, 10200, 1455, 1740},
                                               {10680, 600, 1455, 1740}}}};
    zr::Image imgMainReset{*this, "imgMainReset", {240, 7320, 285, 285}};
    zr::Image imgBanana{*this, "imgBanana", {9000, 10080, 1005, 1230}};
    zr::Label lblAmmo{*this, "lblAmmo", {1440, 480, 495, 375}};
    zr::Label lblAmmo1{*this, "lblAmmo1", {120, 480, 1335, 375}};
    zr::Label lblReady{*this, "lblReady", {10920, 165, 1215, 255}};
    zr::Shape shpPowerBar{*this, "shpPowerBar", {10440, 120, 1935, 375}};
    zr::Image imgDead{*this, "imgDead", {240, 6840, 6000, 3990}};
    zr::Label lblScore{*this, "lblScore", {1560, 120, 735, 375}};
    zr::Label lblScore1{*this, "lblScore1", {120, 120, 1455, 375}};
    zr::Image imgMain{*this, "imgMain", {5280, 8880, 2085, 2205}};
    zr::ControlArray<zr::Shape, 3> shpStrip{
        *this, "shpStrip", {{{6202, 120, 495, 1215}, {6195, 4440, 495, 1215}, {6240, 9120, 495, 1215}}}};

    // Timers, in the order they fire within a tick.
    zr::Timer tmrPreGame{*this, "tmrPreGame", 1, true};
    zr::Timer tmrMovement{*this, "tmrMovement", 1, false};
    zr::Timer tmrSlowMovement{*this, "tmrSlowMovement", 1, false};
    zr::Timer tmrMain{*this, "tmrMain", 1, false};
    zr::Timer tmrScore{*this, "tmrScore", 1000, false};
    zr::Timer tmrPower{*this, "tmrPower", 1, false};
    zr::Timer tmrShoot{*this, "tmrShoot", 1, false};
    zr::Timer tmrShrink{*this, "tmrShrink", 1, false};
    zr::Timer tmrSlowTime{*this, "tmrSlowTime", 1, false};

    // Module variables.
    zr::Integer intMoveX; // the hero's step per movement tick: 200, -200 or 0
    zr::Integer intIndex; // the one loop index of every loop on this screen
    zr::Integer intScore; // seconds of play
    zr::Integer intAmmo;  // bananas in hand
    zr::Integer intLives; // lives left besides the one being played

protected:
    void Form_Load() override;
    void Form_KeyDown(zr::Integer KeyCode, zr::Integer Shift) override;
    void Form_KeyUp(zr::Integer KeyCode, zr::Integer Shift) override;

private:
    void tmrPreGame_Timer();
    void lblInstructions_Click();
    void tmrMovement_Timer();
    void tmrSlowMovement_Timer();
    void tmrMain_Timer();
    void tmrScore_Timer();
    void tmrPower_Timer();
    void tmrShoot_Timer();
    void tmrShrink_Timer();
    void tmrSlowTime_Timer();
    void LifeLost();
    void GameOver();
    void cmdContinue_Click();
    void cmdRestart_Click();
    void cmdNext_Click();

    void MoveHero();
    void TouchHero(zr::Single x, zr::Single y);
    void BananaHit();
    void DragonsToStartingPlaces();
};
