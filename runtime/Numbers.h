// The game's numbers: 16-bit checked integers, twips as singles, and the
// conversions between numbers and text that the screens rely on.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

#include "RuntimeError.h"

namespace zr {

// Positions and sizes: single-precision twips.
using Single = float;

// A 16-bit signed integer whose arithmetic stops the program with error 6
// instead of wrapping, as every counter and score in the game expects.
//
// Mixed with a plain whole number, the sum is taken in 64 bits and checked
// once, so no C++ overflow can happen before the range check. An Integer
// cannot be made from a float: the game converts twips to counters only
// through a rounding rule it names (CInt's half to even, or truncation),
// never by accident.
class Integer {
public:
    constexpr Integer() = default;
    template <std::integral T>
    constexpr Integer(T value) : value_(checked(value)) {} // NOLINT: plain numbers read naturally
    Integer(bool) = delete;
    Integer(float) = delete;
    Integer(double) = delete;
    Integer(long double) = delete;

    constexpr int value() const { return value_; }
    constexpr operator int() const { return value_; } // NOLINT

    friend constexpr Integer operator+(Integer a, Integer b) { return Integer(a.value_ + b.value_); }
    friend constexpr Integer operator-(Integer a, Integer b) { return Integer(a.value_ - b.value_); }
    friend constexpr Integer operator-(Integer a) { return Integer(-a.value_); }
    template <std::integral T> friend constexpr Integer operator+(Integer a, T b) {
        return Integer(int64_t{a.value_} + widened(b));
    }
    template <std::integral T> friend constexpr Integer operator+(T a, Integer b) {
        return Integer(widened(a) + int64_t{b.value_});
    }
    template <std::integral T> friend constexpr Integer operator-(Integer a, T b) {
        return Integer(int64_t{a.value_} - widened(b));
    }
    template <std::integral T> friend constexpr Integer operator-(T a, Integer b) {
        return Integer(widened(a) - int64_t{b.value_});
    }
    // Mixed with twips, an Integer widens to a single, as position arithmetic does.
    friend constexpr Single operator+(Integer a, Single b) { return static_cast<Single>(a.value_) + b; }
    friend constexpr Single operator+(Single a, Integer b) { return a + static_cast<Single>(b.value_); }

    static constexpr int min = -32768;
    static constexpr int max = 32767;

private:
    template <std::integral T> static constexpr int16_t checked(T v) {
        if (!std::in_range<int16_t>(v)) throw RuntimeError::overflow();
        return static_cast<int16_t>(v);
    }
    // A whole number outside 32 bits cannot bring a 16-bit one back into
    // range, so it is an overflow already; inside, 64 bits hold any sum.
    template <std::integral T> static constexpr int64_t widened(T v) {
        if (!std::in_range<int32_t>(v)) throw RuntimeError::overflow();
        return static_cast<int64_t>(v);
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
