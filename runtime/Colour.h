// Colours, with the classic desktop scheme's system colours resolved to RGB.
#pragma once

#include <cstdint>

namespace zr {

// An RGB colour with value equality; a default-constructed colour is black.
struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Builds a Colour at compile time, so the system colours below are constants.
constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b};
}

namespace sys {
// The system colours are fixed RGB values rather than read from the desktop, so the game is drawn
// the same way everywhere.
constexpr Colour button_face = rgb(212, 208, 200);
constexpr Colour button_text = rgb(0, 0, 0);
constexpr Colour button_highlight = rgb(255, 255, 255);
constexpr Colour button_shadow = rgb(128, 128, 128);
constexpr Colour button_dark_shadow = rgb(64, 64, 64);
constexpr Colour gray_text = rgb(128, 128, 128);
constexpr Colour highlight_text = rgb(255, 255, 255);
constexpr Colour menu = rgb(212, 208, 200);
constexpr Colour menu_text = rgb(0, 0, 0);
constexpr Colour window = rgb(255, 255, 255);
constexpr Colour window_text = rgb(0, 0, 0);
} // namespace sys

} // namespace zr
