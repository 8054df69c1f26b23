// The SDL side: the game's picture files, drawing a screen into memory as
// its window shows it, and sound that never stops the game.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "TestSystem.h"
#include "app/Game.h"
#include "script/Session.h"
#include "media/Assets.h"
#include "media/Files.h"
#include "sdl/Controllers.h"
#ifndef __EMSCRIPTEN__
#include "desktop/Desktop.h"
#endif
#include "sdl/Libraries.h"
#include "sdl/Painter.h"
#include "sdl/PlayerInput.h"
#include "tests/SdlEnvironment.h"
#include "sdl/Snapshot.h"
#include "sdl/Sound.h"
#include "sdl/TextLayout.h"
#include "runtime/KeyCodes.h"

using namespace zr;

namespace {

const auto* libraries = ::testing::AddGlobalTestEnvironment(new zr::test::SdlEnvironment);

Colour pixel(SDL_Surface* s, int x, int y) {
    uint32_t p = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    return rgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

} // namespace

// Each picture is of the kind and size its screen was laid out for; the
// hero and the dragon sit on black so the playfield shows no box round them.
TEST(Pictures, KindsSizesAndBackgrounds) {
    struct Case {
        const char* file;
        int (*is_kind)(SDL_RWops*);
        int w, h;
    };
    for (const Case& c : std::vector<Case>{{"emblem.jpg", IMG_isJPG, 840, 606},
                                           {"hero.jpg", IMG_isJPG, 720, 864},
                                           {"dragon.jpg", IMG_isJPG, 394, 500},
                                           {"banana.gif", IMG_isGIF, 312, 434},
                                           {"dead.jpg", IMG_isJPG, 400, 266},
                                           {"photo.jpg", IMG_isJPG, 255, 198},
                                           {"icon.png", IMG_isPNG, 256, 256}}) {
        SCOPED_TRACE(c.file);
        std::string path = std::string(ZORBULON_ASSET_DIR) + "/" + c.file;
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        ASSERT_NE(rw, nullptr);
        EXPECT_TRUE(c.is_kind(rw));
        SDL_Surface* s = IMG_Load_RW(rw, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        // The game's own PNG reader gives the pixels another reader does.
        if (c.is_kind == IMG_isPNG) {
            sdl::SurfacePtr theirs(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
            sdl::SurfacePtr ours = sdl::Assets(ZORBULON_ASSET_DIR).picture(c.file);
            ASSERT_EQ(ours->w, theirs->w);
            ASSERT_EQ(ours->h, theirs->h);
            for (int y = 0; y < ours->h; ++y)
                ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                                      static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch,
                                      static_cast<size_t>(ours->w) * 4),
                          0)
                    << c.file << " row " << y;
        }
        SDL_FreeSurface(s);
    }
    sdl::Assets assets(ZORBULON_ASSET_DIR);
    for (const char* on_black : {"hero.jpg", "dragon.jpg"}) {
        sdl::SurfacePtr picture = assets.picture(on_black);
        SDL_Surface* s = picture.get();
        for (auto [x, y] : {std::pair{0, 0}, {s->w - 1, 0}, {0, s->h - 1}, {s->w - 1, s->h - 1}}) {
            Colour c = pixel(s, x, y);
            EXPECT_LE(c.r + c.g + c.b, 12) << on_black << " corner " << x << "," << y;
        }
    }
    sdl::SurfacePtr picture = assets.picture("banana.gif");
    SDL_Surface* banana = picture.get();
    uint32_t corner = static_cast<uint32_t*>(banana->pixels)[0];
    EXPECT_EQ(corner >> 24, 0u) << "the banana's background is not transparent";
}

// The check every run makes at start finds a picture that is missing, is
// not a picture, or is cut off, without decoding anything; whole pictures
// of each kind pass.
TEST(Assets, CheckFindsMissingWrongAndCutOffPictures) {
    const std::string dir = test::make_temp_dir("zorbulon-assets-").string();
    auto copy = [&](const std::string& from, const std::string& to, double share) {
        size_t size = 0;
        void* data = SDL_LoadFile(from.c_str(), &size);
        ASSERT_NE(data, nullptr) << from;
        SDL_RWops* out = SDL_RWFromFile((dir + "/" + to).c_str(), "wb");
        SDL_RWwrite(out, data, 1, static_cast<size_t>(static_cast<double>(size) * share));
        SDL_RWclose(out);
        SDL_free(data);
    };
    sdl::SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_SaveBMP(small.get(), (dir + "/whole.bmp").c_str());
    copy(dir + "/whole.bmp", "cut.bmp", 0.6);
    for (const char* name : {"dragon.jpg", "banana.gif", "icon.png"}) {
        copy(std::string(ZORBULON_ASSET_DIR) + "/" + name, std::string("whole-") + name, 1);
        copy(std::string(ZORBULON_ASSET_DIR) + "/" + name, std::string("cut-") + name, 0.7);
    }
    SDL_RWops* text = SDL_RWFromFile((dir + "/text.jpg").c_str(), "wb");
    SDL_RWwrite(text, "not a picture\n", 1, 14);
    SDL_RWclose(text);

    sdl::Assets assets(dir);
    EXPECT_NO_THROW(sdl::check_pictures(dir, {"whole.bmp", "whole-dragon.jpg", "whole-banana.gif", "whole-icon.png"}));
    for (const char* bad :
         {"cut.bmp", "cut-dragon.jpg", "cut-banana.gif", "cut-icon.png", "text.jpg", "none.jpg"}) {
        SCOPED_TRACE(bad);
        try {
            sdl::check_pictures(dir, {"whole-icon.png", bad});
            ADD_FAILURE() << "not found";
        } catch (const sdl::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
    for (const char* name : {"whole.bmp", "cut.bmp", "whole-dragon.jpg", "cut-dragon.jpg", "whole-banana.gif",
                             "cut-banana.gif", "whole-icon.png", "cut-icon.png", "text.jpg"})
        std::remove((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

// A snapshot draws each control where the layout puts it, in the stacking
// order, with the classic colours.
TEST(Snapshot, DrawsTheTitleScreenAsLaidOut) {
    Runtime rt;
    Game game(rt);
    game.start();
    sdl::Assets assets(ZORBULON_ASSET_DIR);
    sdl::SurfacePtr s = sdl::render_offscreen(game.cover, assets);
    EXPECT_EQ(s->w, 672); // 10080 x 8235 twips
    EXPECT_EQ(s->h, 549);
    EXPECT_EQ(pixel(s.get(), 5, 5), sys::button_face);
    EXPECT_EQ(pixel(s.get(), 176, 520), sys::button_text); // BEGIN's black rim: it has the focus
    bool picture_drawn = false;
    for (int x = 110; x < 570 && !picture_drawn; x += 7)
        picture_drawn = !(pixel(s.get(), x, 260) == sys::button_face);
    EXPECT_TRUE(picture_drawn);
}

TEST(Snapshot, HiddenControlsAreNotDrawnAndLabelsClipTheirText) {
    Runtime rt;
    Game game(rt);
    game.start();
    game.cover.Image1.Visible = false;
    game.cover.Label1.Caption = std::string(400, 'W');
    sdl::Assets assets(ZORBULON_ASSET_DIR);
    sdl::SurfacePtr s = sdl::render_offscreen(game.cover, assets);
    for (int x = 110; x < 570; x += 7)
        EXPECT_EQ(pixel(s.get(), x, 260), sys::button_face);
    // Label1 spans pixels 168..457 across and 48..121 down: nothing outside.
    for (int x = 0; x < 672; x += 3)
        EXPECT_EQ(pixel(s.get(), x, 130), sys::button_face);
}

// A window draws only what changed since its last frame. Played through
// every screen at scales that round differently, with buttons held down,
// the caret blinking and the pause sign coming and going at random, each
// frame drawn that way is, byte for byte, the frame drawn whole: moving and
// overlapping pictures, text that changes under others, controls that hide
// and show.
TEST(Drawing, OnlyWhatChangedGivesTheWholeFrame) {
    const char* script = R"(seed 6
screen 19200 14400
wait 12
click frmCover.Command1
click frmCar.lblInstructions
keydown 37
wait 40
keyup 37
keydown 39
wait 70
keyup 39
set frmCar.shpPowerBar.Width 1935
key 65
wait 3
key 65
wait 12
key 65
wait 20
set frmCar.shpPowerBar.Width 1935
key 83
keydown 37
wait 30
keyup 37
set frmCar.shpPowerBar.Width 1935
key 68
wait 40
set frmCar.imgMain.Left 6500
set frmCar.imgDragon(0).Left 7000
set frmCar.imgDragon(0).Top 8000
wait 2
click frmCar.cmdContinue
wait 3
set frmCar.imgMain.Left 6500
set frmCar.imgDragon(0).Left 7000
set frmCar.imgDragon(0).Top 8000
wait 2
click frmCar.cmdContinue
wait 3
set frmCar.imgMain.Left 6500
set frmCar.imgDragon(0).Left 7000
set frmCar.imgDragon(0).Top 8000
wait 2
set frmCar.intScore 6
wait 40
click frmCar.cmdNext
wait 2
key 13
wait 3
type "Coo"
wait 5
type "l\n"
type "Booty is a long line that scrolls past the end of the box"
wait 200
type "\n"
wait 300
type "Wonder"
wait 1900
click frmTyping.cmdNext
wait 2
click frmFinalScore.cmdReveal
wait 10
)";
    sdl::Assets assets(ZORBULON_ASSET_DIR);
    for (double scale : {1.0, 1.5, 0.75}) {
        SCOPED_TRACE(scale);
        script::Session session({"", 0, nullptr, nullptr}, "changes");
        Runtime& rt = session.runtime();
        struct Shown {
            sdl::SurfacePtr surface;
            sdl::RendererPtr renderer;
            std::unique_ptr<sdl::TextLayouts> layouts;
            std::unique_ptr<sdl::Painter> painter;
            std::optional<sdl::DrawList> drawn;
            sdl::SurfacePtr whole;
            sdl::RendererPtr whole_renderer;
            std::unique_ptr<sdl::TextLayouts> whole_layouts;
            std::unique_ptr<sdl::Painter> whole_painter;
        };
        std::set<std::string> seen;
        std::map<const Form*, Shown> shown;
        std::mt19937 random(7);
        int frames = 0;
        bool paused = false;
        auto check_frame = [&]() -> bool {
            for (const Form* form : rt.forms()) {
                if (!form->loaded() || !form->Visible()) {
                    shown.erase(form);
                    continue;
                }
                Shown& w = shown[form];
                if (!w.layouts) w.layouts = std::make_unique<sdl::TextLayouts>(assets);
                // Now and then a button is held down, another is chosen
                // with Tab, or the pause sign is up; the caret blinks.
                std::vector<const Control*> buttons;
                for (const Control* c : form->controls())
                    if (c->kind() == ControlKind::CommandButton) buttons.push_back(c);
                sdl::PaintState state;
                if (!buttons.empty() && random() % 5 == 0) state.pressed = buttons[random() % buttons.size()];
                if (!buttons.empty() && random() % 4 == 0) state.chosen = buttons[random() % buttons.size()];
                state.caret_on = frames / 5 % 2 == 0;
                if (random() % 9 == 0) paused = !paused;
                sdl::DrawList list = sdl::draw_list(*form, state, *w.layouts);
                if (paused) sdl::add_paused_sign(list, *w.layouts);
                const int pw = std::max(static_cast<int>(std::lround(list.width * scale)), 1),
                          ph = std::max(static_cast<int>(std::lround(list.height * scale)), 1);
                if (!w.surface || w.surface->w != pw || w.surface->h != ph) {
                    w.painter.reset();
                    w.renderer.reset();
                    w.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888));
                    w.renderer.reset(SDL_CreateSoftwareRenderer(w.surface.get()));
                    w.painter = std::make_unique<sdl::Painter>(w.renderer.get(), assets, *w.layouts, w.surface.get());
                    w.drawn.reset();
                    w.whole_painter.reset();
                    w.whole_renderer.reset();
                    w.whole.reset(SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888));
                    w.whole_renderer.reset(SDL_CreateSoftwareRenderer(w.whole.get()));
                    w.whole_layouts = std::make_unique<sdl::TextLayouts>(assets);
                    w.whole_painter =
                        std::make_unique<sdl::Painter>(w.whole_renderer.get(), assets, *w.whole_layouts);
                }
                seen.insert(form->name());
                if (w.drawn)
                    w.painter->paint_changes(*w.drawn, list, scale);
                else
                    w.painter->paint(list, scale);
                SDL_RenderFlush(w.renderer.get());
                // The same list drawn whole.
                SDL_Surface* whole = w.whole.get();
                w.whole_painter->paint(list, scale);
                SDL_RenderFlush(w.whole_renderer.get());
                for (int y = 0; y < ph; ++y) {
                    const auto* a = static_cast<const uint8_t*>(w.surface->pixels) + y * w.surface->pitch;
                    const auto* b = static_cast<const uint8_t*>(whole->pixels) + y * whole->pitch;
                    if (std::memcmp(a, b, static_cast<size_t>(pw) * 4) != 0) {
                        int x = 0;
                        while (std::memcmp(a + 4 * x, b + 4 * x, 4) == 0)
                            ++x;
                        ADD_FAILURE() << form->name() << " at tick " << rt.ticks() << ", frame " << frames
                                      << ": pixel " << x << "," << y << " differs from the whole frame";
                        return false;
                    }
                }
                w.drawn = std::move(list);
            }
            ++frames;
            return true;
        };
        for (const script::Command& c : script::parse_script(script, "changes")) {
            int64_t ticks = session.run(c);
            for (int64_t t = 0; t < ticks; ++t) {
                rt.tick();
                // Long waits are looked at every few ticks: a window that
                // falls behind draws the changes of several at once.
                if (ticks < 50 || t % 11 == 0) {
                    ASSERT_TRUE(check_frame());
                }
            }
            if (ticks == 0 && session.started()) {
                ASSERT_TRUE(check_frame());
            }
        }
        EXPECT_GT(frames, 250);
        EXPECT_EQ(seen, (std::set<std::string>{"frmCover", "frmCar", "frmTyping", "frmFinalScore"}));
    }
}

// Captions break at blanks to fit their label; line breaks are kept, and a
// word too wide for any line is broken between its letters.
TEST(TextLayout, WrapsAtWordsWithinTheWidth) {
    // The face is already open at another size when asked for.
    sdl::Assets assets(ZORBULON_ASSET_DIR);
    assets.font({8.25f, true});
    TTF_Font* font = assets.font({18, true});
    ASSERT_NE(font, nullptr);
    auto texts = [&](const std::string& s, int width) {
        std::vector<std::string> out;
        for (const auto& line : sdl::wrap_text(font, s, width)) {
            std::string text;
            for (const auto& g : line.glyphs)
                text += static_cast<char>(g.code);
            EXPECT_LE(line.width, width) << text;
            out.push_back(text);
        }
        return out;
    };
    const int word = sdl::layout_line(font, "Thunderdome").width;
    EXPECT_EQ(texts("", 100), std::vector<std::string>{""});
    EXPECT_EQ(texts("Beyond the Thunderdome", 1000), std::vector<std::string>{"Beyond the Thunderdome"});
    EXPECT_EQ(texts("Beyond the Thunderdome", word + 2),
              (std::vector<std::string>{"Beyond the", "Thunderdome"}));
    EXPECT_EQ(texts("Cool\nBooty", 1000), (std::vector<std::string>{"Cool", "Booty"}));
    std::vector<std::string> broken = texts("Thunderdome", word / 2);
    EXPECT_GE(broken.size(), 2u);
    std::string joined;
    for (const auto& part : broken)
        joined += part;
    EXPECT_EQ(joined, "Thunderdome");
}

// The device opens at the first sound request, not before: the title
// plays nothing and needs none. With no sound card the game is silent; a
// music file that is missing or unplayable gives a short chime instead, and
// nothing stops.
TEST(Sound, OpensAtFirstRequestMissingMusicChimesAndNoDeviceIsSilent) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's SDL has no threads and so no stand-in sound card; the page's test plays it";
#endif
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        sdl::Sound sound;
        EXPECT_FALSE(sound.has_device()) << "opened before anything was played";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        sound.play({"/nowhere/tune.wav", 1});
        ASSERT_TRUE(sound.has_device());
        EXPECT_GT(sound.queued(), 0u) << "no chime queued";
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio left running";
    // The music is read from its file a little at a time: never the whole
    // minute at once, and more as the queue drains.
    {
        sdl::Sound sound;
        std::string music = std::string(ZORBULON_ASSET_DIR) + "/music.wav";
        sound.play({music, 1});
        EXPECT_GT(sound.queued(), 0u);
        EXPECT_LT(sound.queued(), 22050u * 2) << "more than a second queued at once";
        Uint32 before = sound.queued();
        SDL_Delay(150); // the device plays some of it
        sound.pump();
        EXPECT_GE(sound.queued(), before - 4096) << "the queue was not topped up";
    }
    // Paused before the first sound, the device opens paused: nothing
    // plays until the game goes on.
    {
        sdl::Sound sound;
        sound.set_paused(true);
        sound.play({std::string(ZORBULON_ASSET_DIR) + "/music.wav", 1});
        Uint32 before = sound.queued();
        ASSERT_GT(before, 0u);
        SDL_Delay(150);
        EXPECT_EQ(sound.queued(), before) << "played while paused";
        sound.set_paused(false);
        SDL_Delay(150);
        EXPECT_LT(sound.queued(), before) << "still silent once the game went on";
    }
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        sdl::Sound sound;
        EXPECT_FALSE(sound.has_device());
        sound.play({std::string(ZORBULON_ASSET_DIR) + "/music.wav", 1});
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1); // as if unset
}

// Names are UTF-8 on every system: a file named with spaces and letters
// beyond ASCII is written, replaced whole and read back byte for byte
// (line breaks and Windows' old end-of-file byte included), a recording
// is written to line by line, and music streams from one; no temporary
// file is left beside them.
TEST(Files, AnyNameIsWrittenReplacedReadAndPlayed) {
    namespace fs = std::filesystem;
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path dir = test::make_temp_dir("zorbulon-names-");
    fs::create_directory(dir / fs::path(u8"Spiel für zwei"));
    const std::string folder = dir.generic_string() + "/Spiel für zwei";
    std::string why;
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>{'\n', 26, 0, '\r'}}) {
        sdl::write_whole_file(folder + "/Bild ß.png", bytes);
        std::vector<uint8_t> read;
        ASSERT_TRUE(sdl::read_regular_file(folder + "/Bild ß.png", read, why)) << why;
        EXPECT_EQ(read, bytes);
    }
    sdl::LineFile lines;
    lines.open(folder + "/Aufnahme ö.script");
    lines.write_line("seed 3");
    lines.write_line("wait 2");
    lines.close();
    std::vector<uint8_t> recorded;
    ASSERT_TRUE(sdl::read_regular_file(folder + "/Aufnahme ö.script", recorded, why)) << why;
    EXPECT_EQ(std::string(recorded.begin(), recorded.end()), "seed 3\nwait 2\n");

    std::vector<uint8_t> music;
    ASSERT_TRUE(sdl::read_regular_file(std::string(ZORBULON_ASSET_DIR) + "/music.wav", music, why)) << why;
    sdl::write_whole_file(folder + "/Musik à la carte.wav", music);
#ifndef __EMSCRIPTEN__
    // The web build's SDL has no stand-in sound card to open under node.
    {
        sdl::Sound sound;
        sound.play({folder + "/Musik à la carte.wav", 1});
        EXPECT_TRUE(sound.streaming()) << "the music did not open; a chime played instead";
    }
#endif
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / fs::path(u8"Spiel für zwei")), fs::directory_iterator()), 3);
    fs::remove_all(dir);
}

// On the game screen every key goes to the game, yet Enter presses what a
// player would click next: the instructions in the demo, Continue after a
// hit, and at game over the button Tab chose between Restart and Next.
// During play there is nothing to press, and Enter goes to the game.
TEST(Keyboard, EnterPressesWhatTheGameScreenOffers) {
    Runtime rt;
    Game game(rt);
    game.start();
    ASSERT_TRUE(rt.click(game.cover.Command1));
    rt.tick();
    frmCar& car = game.car;
    ASSERT_EQ(car.focus(), nullptr);
    EXPECT_EQ(sdl::press_target(car, nullptr), &car.lblInstructions);
    EXPECT_EQ(sdl::next_choice(car, nullptr, false), nullptr);

    ASSERT_TRUE(rt.click(car.lblInstructions));
    EXPECT_EQ(sdl::press_target(car, nullptr), nullptr);

    car.cmdContinue.Visible = true;
    EXPECT_EQ(sdl::press_target(car, nullptr), &car.cmdContinue);
    car.cmdContinue.Visible = false;

    car.cmdRestart.Visible = true;
    car.cmdNext.Visible = true;
    EXPECT_EQ(sdl::press_target(car, nullptr), &car.cmdRestart); // first in tab order
    CommandButton* chosen = sdl::next_choice(car, nullptr, false);
    EXPECT_EQ(chosen, &car.cmdNext);
    EXPECT_EQ(sdl::press_target(car, chosen), &car.cmdNext);
    EXPECT_EQ(sdl::next_choice(car, chosen, false), &car.cmdRestart);
    EXPECT_EQ(sdl::next_choice(car, &car.cmdRestart, true), &car.cmdNext);
    // A choice that can no longer be pressed falls back to the first.
    car.cmdNext.Visible = false;
    EXPECT_EQ(sdl::press_target(car, chosen), &car.cmdRestart);
}

// The input both front ends share, fed SDL's own events. A click lands on
// the control under the mouse at the scale and corner the frame was drawn
// at (a fullscreen window's bars, a page's larger canvas), and a button
// clicks only when let go over it. Esc's pause holds every input back, and
// hands the game the keys let go meanwhile when play goes on; the
// recording keeps exactly what reached the game.
TEST(PlayerInput, MouseAtAnyScaleAndKeysLetGoInThePause) {
    Runtime rt;
    Game game(rt);
    game.start();
    std::vector<std::string> recorded;
    sdl::FormInput shown;
    shown.form = &game.cover;
    shown.scale = 2;
    shown.origin_x = 40;
    shown.origin_y = 10;
    sdl::PlayerInput input(
        rt, nullptr, [&](const script::Command& c) { recorded.push_back(script::format_command(c)); },
        [&] { return &shown; }, nullptr);
    // The physical pixel at the middle of a control, moved by dx game pixels.
    auto mouse = [&](Uint32 type, const Control& c, int dx) {
        const sdl::Box b = sdl::pixel_box(c);
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = shown.origin_x + static_cast<int>((b.x + b.w / 2 + dx) * shown.scale);
        e.button.y = shown.origin_y + static_cast<int>((b.y + b.h / 2) * shown.scale);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = e.button.x;
            e.motion.y = e.button.y;
        }
        input.handle(e, &shown);
    };
    auto key = [&](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        input.handle(e, &shown);
    };
    CommandButton& begin = game.cover.Command1;
    const int off = sdl::pixel_box(begin).w; // a button's width to the right: off it

    mouse(SDL_MOUSEBUTTONDOWN, begin, 0);
    EXPECT_EQ(sdl::paint_state(shown, 0).pressed, &begin);
    mouse(SDL_MOUSEMOTION, begin, off);
    EXPECT_EQ(sdl::paint_state(shown, 0).pressed, nullptr) << "a button held off the mouse springs back";
    mouse(SDL_MOUSEBUTTONUP, begin, off);
    EXPECT_TRUE(recorded.empty()) << "let go off the button, yet clicked";
    EXPECT_TRUE(game.cover.Visible());

    mouse(SDL_MOUSEBUTTONDOWN, begin, 0);
    mouse(SDL_MOUSEBUTTONUP, begin, 0);
    ASSERT_EQ(recorded.size(), 1u);
    Single x = 0, y = 0;
    ASSERT_EQ(std::sscanf(recorded[0].c_str(), "clickat %f %f", &x, &y), 2) << recorded[0];
    const sdl::Box b = sdl::pixel_box(begin);
    EXPECT_EQ(x, (b.x + b.w / 2) * 15) << recorded[0];
    EXPECT_EQ(y, (b.y + b.h / 2) * 15) << recorded[0];
    rt.tick();
    ASSERT_EQ(rt.active_form(), &game.car);

    frmCar& car = game.car;
    shown = sdl::FormInput{};
    shown.form = &car;
    recorded.clear();
    key(SDL_KEYDOWN, SDLK_RETURN); // presses the instructions, as a click
    key(SDL_KEYUP, SDLK_RETURN);
    ASSERT_FALSE(car.lblInstructions.Visible);
    key(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_EQ(car.intMoveX, 200);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(input.paused());
    key(SDL_KEYUP, SDLK_RIGHT);
    key(SDL_KEYDOWN, SDLK_LEFT);
    mouse(SDL_MOUSEBUTTONDOWN, car.lblInstructions, 0);
    EXPECT_EQ(car.intMoveX, 200) << "the game heard a key while paused";
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_FALSE(input.paused());
    EXPECT_EQ(car.intMoveX, 0) << "the right arrow, let go in the pause, still held";
    EXPECT_EQ(recorded, (std::vector<std::string>{"click frmCar.lblInstructions", "keydown 39", "keyup 39"}));
}

// The stick holds an arrow key past the press line and lets go of it only
// back inside the release line, so a stick trembling near the edge of the
// dead zone neither stutters nor stops the hero.
TEST(Gamepad, StickHysteresis) {
    sdl::StickAxis axis(key::Left, key::Right);
    struct Step {
        int value, up, down;
    };
    for (const Step& s : std::vector<Step>{{0, 0, 0},
                                           {-15999, 0, 0},
                                           {-16000, 0, key::Left},
                                           {-9000, 0, 0},
                                           {-16500, 0, 0},
                                           {-8100, 0, 0},
                                           {-7999, key::Left, 0},
                                           {-12000, 0, 0},
                                           {32767, 0, key::Right},
                                           {-32768, key::Right, key::Left},
                                           {0, key::Left, 0}}) {
        SCOPED_TRACE(s.value);
        sdl::StickAxis::Change c = axis.move(s.value);
        EXPECT_EQ(c.up, s.up);
        EXPECT_EQ(c.down, s.down);
    }
}

// A pad with no hardware: SDL's virtual joystick, plugged in while the game
// runs. SDL names a virtual pad's buttons from its description, in the
// standard layout (buttons 0 to 3 are A, B, X, Y; axes 0 and 1 the left
// stick). Its stick walks the hero, a face button spends a full power bar
// on slow motion, and pulling it out with the stick pushed lets go of the
// arrow key.
TEST(Gamepad, VirtualPadMovesTheHeroAndSlowsTime) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's SDL reads pads through the browser, which node has not";
#endif
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    Runtime rt;
    Game game(rt);
    game.start();
    ASSERT_TRUE(rt.click(game.cover.Command1));
    rt.tick();
    frmCar& car = game.car;
    ASSERT_TRUE(rt.click(car.lblInstructions));

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = "Virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);

    sdl::Gamepads pads;
    std::vector<std::pair<int, bool>> keys;
    auto pump = [&] {
        SDL_Event e;
        SDL_JoystickUpdate();
        while (SDL_PollEvent(&e))
            pads.handle(e, [&](int code, bool down) {
                keys.emplace_back(code, down);
                if (down)
                    rt.key_down(code);
                else
                    rt.key_up(code);
            });
    };
    pump();
    ASSERT_EQ(pads.count(), 1u);

    const Single start = car.imgMain.Left;
    SDL_JoystickSetVirtualAxis(stick, 0, 30000);
    pump();
    for (int i = 0; i < 5; ++i)
        rt.tick();
    EXPECT_GT(car.imgMain.Left, start);
    SDL_JoystickSetVirtualAxis(stick, 0, 12000); // resting near the edge: the hero walks on
    pump();
    rt.tick();
    EXPECT_EQ(car.intMoveX, 200);

    car.shpPowerBar.Width = 1935;
    SDL_JoystickSetVirtualButton(stick, 3, 1); // Y: slow motion
    pump();
    EXPECT_EQ(car.shpPowerBar.Width, 0);
    EXPECT_TRUE(car.tmrSlowMovement.Enabled());
    SDL_JoystickSetVirtualButton(stick, 3, 0);
    pump();

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(pads.count(), 0u);
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{
                        {key::Right, true}, {key::S, true}, {key::S, false}, {key::Right, false}}));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

#ifndef __EMSCRIPTEN__
// The desktop's windows only; the page scales its canvas itself.
TEST(Scale, FromTheDisplay) {
    EXPECT_EQ(sdl::scale_for_display(1920, 1080), 1.0);
    EXPECT_EQ(sdl::scale_for_display(3840, 2160), 2.0);
    EXPECT_EQ(sdl::scale_for_display(2560, 1440), 1.25);
    EXPECT_EQ(sdl::scale_for_display(1366, 768), 1.0);
    EXPECT_EQ(sdl::scale_for_display(5120, 1440), 1.25); // a wide display: its height decides
}
#endif
