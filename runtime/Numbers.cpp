// The 16-bit checked integers and the number-text conversions.
#include "Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace zr {

double round_half_even(double x) {
    return std::nearbyint(x); // the default rounding mode is to nearest, ties to even
}

int32_t to_long(double x) {
    double r = round_half_even(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RuntimeError::overflow();
    return static_cast<int32_t>(r);
}

std::string Str(Integer value) {
    return std::to_string(value.value());
}

namespace {

// Accepts blanks around a plain decimal number with an optional sign,
// fraction and exponent; rejects everything else (hex, "inf", "nan", "").
bool looks_numeric(const std::string& text) {
    size_t i = 0, n = text.size();
    auto digits = [&] {
        size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - start;
    };
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t whole = digits(), fraction = 0;
    if (i < n && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    while (i < n && text[i] == ' ')
        ++i;
    return i == n;
}

} // namespace

Integer CInt(const std::string& text) {
    if (!looks_numeric(text)) throw RuntimeError::type_mismatch();
    double r = round_half_even(std::strtod(text.c_str(), nullptr));
    if (!(r >= Integer::min && r <= Integer::max)) throw RuntimeError::overflow();
    return Integer(static_cast<int>(r));
}

} // namespace zr
