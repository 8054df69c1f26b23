/* The benchmark's baseline: one plain SDL window with the game's own
 * settings and nothing else linked. It asks SDL for the software renderer
 * with framebuffer acceleration off, as the game does, opens a window the
 * size of the title or of the arcade, and keeps the game's loop: ticks due
 * 64 times a second at fixed deadlines, input handled while it waits, and
 * the whole window redrawn every tick like a naive game (a background and
 * five moving blocks). With --block it draws once and then sleeps until
 * the window system has something for it, the least any window can do.
 *
 *   plain_window WIDTH HEIGHT SECONDS [--block]   (0 seconds: until closed)
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void draw(SDL_Renderer* renderer, int width, int height, Uint64 tick) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 64, 255);
    SDL_RenderClear(renderer);
    /* Four falling blocks the size of the dragons and one sliding block
     * the size of the hero. */
    SDL_SetRenderDrawColor(renderer, 200, 40, 40, 255);
    for (int i = 0; i < 4; ++i) {
        SDL_Rect r = {i * width / 4 + 4, (int)((tick * 9 + (Uint64)i * 173) % (Uint64)height) - 116, 97, 116};
        SDL_RenderFillRect(renderer, &r);
    }
    SDL_SetRenderDrawColor(renderer, 240, 220, 60, 255);
    SDL_Rect hero = {(int)(tick * 13 % (Uint64)(width - 139)), height - 147, 139, 147};
    SDL_RenderFillRect(renderer, &hero);
    SDL_RenderPresent(renderer);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: plain_window WIDTH HEIGHT SECONDS [--block]\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]);
    const double seconds = atof(argv[3]);
    const int block = argc > 4 && strcmp(argv[4], "--block") == 0;

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "plain_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("plain window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) {
        fprintf(stderr, "plain_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 tick_length = frequency / 64;
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 end = seconds > 0 ? start + (Uint64)(seconds * (double)frequency) : (Uint64)-1;
    Uint64 next_tick = start + tick_length, tick = 0;
    int running = 1;
    draw(renderer, width, height, tick);
    while (running && SDL_GetPerformanceCounter() < end) {
        SDL_Event event;
        if (block) {
            if (!SDL_WaitEvent(&event)) break;
            do {
                if (event.type == SDL_QUIT) running = 0;
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    draw(renderer, width, height, tick);
            } while (SDL_PollEvent(&event));
            continue;
        }
        for (;;) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= next_tick) break;
            int wait_ms = (int)((next_tick - now) * 1000 / frequency) + 1;
            if (SDL_WaitEventTimeout(&event, wait_ms)) {
                do {
                    if (event.type == SDL_QUIT) running = 0;
                } while (SDL_PollEvent(&event));
            }
        }
        ++tick;
        draw(renderer, width, height, tick);
        next_tick += tick_length;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > next_tick + tick_length) next_tick = now + tick_length;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
