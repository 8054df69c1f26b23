// The game's numbers: 16-bit checked integers, twips as singles, and the
// conversions between numbers and text that the screens rely on.
#pragma once

#include <cstdint>
#include <string>

#include "RuntimeError.h"

namespace zr {

// Positions and sizes: single-precision twips.
using Single = float;

// A 16-bit signed integer whose arithmetic stops the program with error 6
// instead of wrapping, as every counter and score in the game expects.
class Integer {
public:
    constexpr Integer() = default;
    constexpr Integer(int value) : value_(checked(value)) {} // NOLINT: plain numbers read naturally

    constexpr int value() const { return value_; }
    constexpr operator int() const { return value_; } // NOLINT

    friend constexpr Integer operator+(Integer a, Integer b) { return Integer(a.value_ + b.value_); }
    friend constexpr Integer operator-(Integer a, Integer b) { return Integer(a.value_ - b.value_); }
    friend constexpr Integer operator-(Integer a) { return Integer(-a.value_); }
    friend constexpr Integer operator+(Integer a, int b) { return Integer(a.value_ + b); }
    friend constexpr Integer operator-(Integer a, int b) { return Integer(a.value_ - b); }
    // Mixed with twips, an Integer widens to a single, as position arithmetic does.
    friend constexpr Single operator+(Integer a, Single b) { return static_cast<Single>(a.value_) + b; }
    friend constexpr Single operator+(Single a, Integer b) { return a + static_cast<Single>(b.value_); }

    static constexpr int min = -32768;
    static constexpr int max = 32767;

private:
    static constexpr int16_t checked(long long v) {
        if (v < min || v > max) throw RuntimeError::overflow();
        return static_cast<int16_t>(v);
    }
    int16_t value_ = 0;
};

// Rounds to the nearest whole number, halves to the even neighbour.
double round_half_even(double x);

// A 32-bit conversion rounding halves to even; error 6 outside the range.
int32_t to_long(double x);

// Decimal text of an Integer: digits, "-" for negatives, no leading blank.
std::string Str(Integer value);

// Decimal text to an Integer: numeric parsing rounded half to even.
// Text that is no number (the empty text included) is error 13, a number
// outside the 16-bit range error 6.
Integer CInt(const std::string& text);

} // namespace zr
