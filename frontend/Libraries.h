// Starts SDL and the libraries that draw text and read pictures, and shuts
// them down: the one place the program, its tests and its benchmark start
// SDL.
#pragma once

#include <SDL.h>

#include <string>

namespace zr::sdl {

class Libraries {
public:
    // SDL_INIT_VIDEO for windows; 0 for drawing into memory only.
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
