// Renders a form to a PNG with the same painter its window uses, so a
// snapshot shows what the window shows, pixel for pixel, with no display.
#pragma once

#include <string>

#include "frontend/Assets.h"
#include "frontend/Painter.h"

namespace zr::sdl {

// Draws the form into a new ARGB8888 surface of its client size.
SurfacePtr render_offscreen(const Form& form, Assets& assets, const PaintState& state = {});

// Throws WriteError when the file cannot be written, AssetError when the
// form cannot be drawn.
void save_snapshot(const Form& form, Assets& assets, const std::string& png_path);

} // namespace zr::sdl
