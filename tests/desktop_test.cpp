// The desktop loop in a real window on a virtual display, played with a
// gamepad that has no hardware: SDL's virtual joystick, plugged in before
// the game starts and moved as the game goes on. A script only sets the
// scene; the pad walks the hero and spends the power bar on slow motion,
// and the recording keeps what the pad did as the keys it stood for.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "program/ScriptedShow.h"
#include "script/Session.h"
#include "media/Assets.h"
#include "desktop/Desktop.h"
#include "sdl/Libraries.h"

using namespace zr;

namespace {

// Moves the pad from SDL's joystick update, by what the game shows: push
// right until the hero has walked, then press and let go of Y, then quit.
struct PadPlayer {
    script::Session* session = nullptr;
    SDL_Joystick* stick = nullptr;
    int stage = 0;
    Single start = 0;

    static void update(void* self) { static_cast<PadPlayer*>(self)->step(); }
    void step() {
        if (!stick) return;
        frmCar& car = session->game().car;
        // SDL drops a pad's input while no window of the game has the
        // keyboard, and the game reads a pad once it has seen it plugged
        // in: the player waits for both, as anyone would wait for the
        // window to come up.
        bool ready =
            SDL_GetKeyboardFocus() && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(stick));
        if (stage == 0 && ready && car.Visible() && !car.lblInstructions.Visible &&
            car.tmrMovement.Enabled()) {
            start = car.imgMain.Left;
            SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
            stage = 1;
        } else if (stage == 1 && car.imgMain.Left >= start + 1000) {
            SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
            SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 1);
            stage = 2;
        } else if (stage == 2 && car.tmrSlowMovement.Enabled()) {
            SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 0);
            stage = 3;
        } else if (stage == 3) {
            // Quit once the button's letting go is on its way.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            stage = 4;
        }
    }
};

} // namespace

TEST(Desktop, AVirtualGamepadPlaysTheArcade) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl::Libraries libraries(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    ASSERT_TRUE(libraries.ok()) << libraries.error();

    PadPlayer player;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    desc.userdata = &player;
    desc.Update = &PadPlayer::update;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();

    script::Session session({ZORBULON_ASSET_DIR "/music.wav", 5, nullptr, nullptr}, "pad");
    player.session = &session;
    player.stick = SDL_JoystickOpen(index);
    ASSERT_NE(player.stick, nullptr);
    sdl::Assets assets(ZORBULON_ASSET_DIR);
    std::string recording = testing::TempDir() + "pad.script";
    {
        sdl::DesktopOptions options;
        options.record_path = recording;
        // The scene: play under way with a full power bar. The last line
        // only bounds the test should the pad never get through.
        const std::vector<script::Command> scene =
            script::parse_script("click frmCover.Command1\nwait 2\nclick frmCar.lblInstructions\n"
                                 "set frmCar.shpPowerBar.Width 1935\nwait 1920\nclose frmCar\n",
                                 "pad");
        size_t line = 0;
        program::ScriptedShow show(session, [&]() -> std::optional<script::Command> {
            if (line == scene.size()) return std::nullopt;
            return scene[line++];
        });
        sdl::Desktop desktop(show, assets, nullptr, options);
        desktop.run();
    }
    SDL_JoystickClose(player.stick);
    SDL_JoystickDetachVirtual(index);

    EXPECT_EQ(player.stage, 4);
    frmCar& car = session.game().car;
    EXPECT_GE(car.imgMain.Left, player.start + 1000);
    EXPECT_TRUE(car.tmrSlowMovement.Enabled());
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* line : {"\nkeydown 39\n", "\nkeyup 39\n", "\nkeydown 83\n", "\nkeyup 83\n"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line << " not in\n" << text.str();
    std::remove(recording.c_str());
}
