// Measures the game side by side with what it cannot do without: how much
// faster than real time the headless game screen runs in full play, what
// drawing one frame costs against the 15.625 ms tick, and, in a real
// window, the time to the first frame, peak memory and CPU against a bare
// SDL window with the same renderer and the same 64-a-second loop.
//
//   zorbulon_bench ZORBULON   (needs a display for the window figures)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "frontend/Libraries.h"
#include "frontend/Painter.h"
#include "frontend/Snapshot.h"
#include "runtime/KeyCodes.h"

#ifndef ZORBULON_ASSET_DIR
#define ZORBULON_ASSET_DIR "assets"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The game screen in full play: every timer of the arcade running, with
// Continue, Restart and the three abilities used as they come up so play
// never stops.
struct FullPlay {
    zr::Runtime rt;
    Game game{rt};
    FullPlay() {
        rt.set_clock_seed(1);
        game.start();
        rt.click(game.cover.Command1);
        rt.tick();
        rt.click(game.car.lblInstructions);
    }
    void step() {
        rt.tick();
        frmCar& car = game.car;
        if (car.cmdContinue.Visible) rt.click(car.cmdContinue);
        if (car.cmdRestart.Visible) rt.click(car.cmdRestart);
        if (car.lblReady.Visible && car.shpPowerBar.Width >= 1935) {
            static const int keys[] = {zr::key::D, zr::key::S, zr::key::A, zr::key::A};
            static int next = 0;
            rt.key_down(keys[next++ % 4]);
        }
    }
};

double headless_speed() {
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r) {
        FullPlay play;
        const int ticks = 200000;
        auto start = Clock::now();
        for (int i = 0; i < ticks; ++i)
            play.step();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        runs.push_back((ticks / 64.0) / seconds);
    }
    return median(runs);
}

double frame_share() {
    zr::sdl::Libraries libraries(0);
    FullPlay play;
    zr::sdl::Assets assets(ZORBULON_ASSET_DIR);
    int w = zr::sdl::to_pixels(play.game.car.ScaleWidth()),
        h = zr::sdl::to_pixels(play.game.car.ScaleHeight());
    zr::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    std::vector<double> frames;
    {
        zr::sdl::TextLayouts layouts(assets);
        zr::sdl::Painter painter(renderer, assets, layouts);
        for (int i = 0; i < 2000; ++i) {
            play.step();
            auto start = Clock::now();
            painter.paint(zr::sdl::draw_list(play.game.car, {}, layouts));
            SDL_RenderPresent(renderer);
            if (i >= 100)
                frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    SDL_DestroyRenderer(renderer);
    return median(frames) / 15.625;
}

long long monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A bare window: the game screen's size, the same software renderer, a
// clear and a present 64 times a second, nothing else.
int bare_window(double seconds) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 834, 734, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    const Uint64 frequency = SDL_GetPerformanceFrequency(), tick = frequency / 64;
    Uint64 next = SDL_GetPerformanceCounter(), end = next + static_cast<Uint64>(seconds * frequency);
    bool first = true;
    while (SDL_GetPerformanceCounter() < end) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (first) {
            if (const char* file = std::getenv("ZORBULON_FIRST_FRAME_FILE"))
                std::ofstream(file) << monotonic_ns();
            first = false;
        }
        next += tick;
        for (;;) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= next) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>((next - now) * 1000 / frequency) + 1))
                while (SDL_PollEvent(&e)) {
                }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct ProcessFigures {
    double first_frame_ms = 0, peak_mb = 0, cpu_s = 0;
};

ProcessFigures measure(const std::vector<std::string>& argv) {
    std::string marker = "/tmp/zorbulon-first-frame-" + std::to_string(getpid());
    std::remove(marker.c_str());
    long long started = monotonic_ns();
    pid_t child = fork();
    if (child == 0) {
        setenv("ZORBULON_FIRST_FRAME_FILE", marker.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ProcessFigures f;
    long long at = 0;
    std::ifstream(marker) >> at;
    std::remove(marker.c_str());
    f.first_frame_ms = at ? (at - started) / 1e6 : -1;
    f.peak_mb = usage.ru_maxrss / 1024.0;
    f.cpu_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
              usage.ru_stime.tv_usec / 1e6;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--bare-window") return bare_window(std::atof(argv[2]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorbulon_bench ZORBULON\n");
        return 2;
    }
    std::printf("headless game screen, full play: %.0f x real time (target at least 10000)\n",
                headless_speed());
    std::printf("one game-screen frame: %.3f of a tick (target under 0.1)\n", frame_share());
    std::fflush(stdout);

    if (!std::getenv("DISPLAY")) {
        std::printf("no display: window figures skipped (run under xvfb-run)\n");
        return 0;
    }
    // Five seconds of play in the game screen against five seconds of the
    // bare window; medians of five runs each, taken in turns.
    std::string script = "/tmp/zorbulon-bench-" + std::to_string(getpid()) + ".script";
    std::ofstream(script)
        << "click frmCover.Command1\nwait 2\nclick frmCar.lblInstructions\nwait 5s\nclose frmCar\n";
    std::vector<double> game_first, game_peak, game_cpu, bare_first, bare_peak, bare_cpu;
    for (int r = 0; r < 5; ++r) {
        ProcessFigures g = measure({argv[1], "--seed", "3", "--script", script});
        ProcessFigures b = measure({"/proc/self/exe", "--bare-window", "5.06"});
        game_first.push_back(g.first_frame_ms), game_peak.push_back(g.peak_mb), game_cpu.push_back(g.cpu_s);
        bare_first.push_back(b.first_frame_ms), bare_peak.push_back(b.peak_mb), bare_cpu.push_back(b.cpu_s);
    }
    std::remove(script.c_str());
    auto row = [](const char* what, double game, double bare, const char* unit) {
        std::printf("%-18s game %8.1f %-3s bare window %8.1f %-3s ratio %.2f (target at most 1.3)\n", what,
                    game, unit, bare, unit, game / bare);
    };
    row("time to 1st frame", median(game_first), median(bare_first), "ms");
    row("peak memory", median(game_peak), median(bare_peak), "MB");
    row("CPU over 5 s", median(game_cpu) * 1000, median(bare_cpu) * 1000, "ms");
    return 0;
}
