// Starts SDL and the library that draws text, and shuts them down: the one place the program, its tests and its benchmark start
// SDL.
#pragma once

#include <SDL.h>

#include <string>

namespace zr::sdl {

class Libraries {
public:
    // SDL_INIT_VIDEO for windows; 0 for drawing into memory only. (A run
    // that never draws starts neither.)
    explicit Libraries(Uint32 flags);
    ~Libraries();
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

    bool ok() const { return ok_; }
    // Why starting failed.
    const std::string& error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

} // namespace zr::sdl
