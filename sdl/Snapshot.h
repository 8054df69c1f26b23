// Renders a form to a PNG from the same draw list and with the same painter
// its window uses, so a snapshot shows what the window shows, pixel for
// pixel, with no display.
#pragma once

#include <string>

#include "media/Assets.h"
#include "sdl/DrawList.h"
#include "media/Handles.h"

namespace zr::sdl {

// Draws the form into a new ARGB8888 surface of its client size times the
// scale.
SurfacePtr render_offscreen(const Form& form, Assets& assets, const PaintState& state = {},
                            double scale = 1.0);

// Throws WriteError when the file cannot be written, AssetError when the
// form cannot be drawn.
void save_snapshot(const Form& form, Assets& assets, const std::string& png_path, double scale = 1.0);

} // namespace zr::sdl
