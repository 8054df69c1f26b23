// Looking into the running game from outside: the whole state as JSON, and
// putting a control or variable into a given state by name. Scripts, tests
// and bug reports use these; the game itself never does.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "Runtime.h"

namespace zr {

// A name or value that does not fit the game.
class InspectError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The farthest from the window's corner that set puts a control, and that a
// script clicks: far beyond any window, yet so far inside a single's range
// that the game's own sums of positions and sizes always stay finite.
inline constexpr double max_twips = 1e9;

nlohmann::ordered_json dump_state(const Runtime& runtime);

// "frmCar.cmdNext" or "frmCar.imgDragon(2)".
Control& find_control(Runtime& runtime, const std::string& path);

// "frmCar.imgDragon(0).Top" (a property, matched case-insensitively) or
// "frmCar.intScore" (a module variable), given a JSON value. Only values
// the property can hold are taken: a finite position within max_twips, a
// size from 0 to max_twips, a whole number in the property's range.
void set_value(Runtime& runtime, const std::string& path, const nlohmann::json& value);

} // namespace zr
