// Integers, text conversion and the centring arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <type_traits>

#include "runtime/Form.h"
#include "runtime/Numbers.h"
#include "runtime/Runtime.h"

using namespace zr;

TEST(Integer, OverflowIsError6) {
    Integer top = 32767;
    try {
        top = top + 1;
        FAIL() << "no overflow";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_STREQ(e.what(), "Overflow");
    }
    EXPECT_EQ((Integer(-32767) - 1).value(), -32768);
    EXPECT_THROW(Integer(-32768) - 1, RuntimeError);
}

// Counters come only from whole numbers: a single or a double must say how
// it rounds (CInt, to_long) before it becomes one.
static_assert(!std::is_constructible_v<Integer, float>);
static_assert(!std::is_constructible_v<Integer, double>);
// A Single has no implicit path into an Integer, while a plain int converts implicitly, which is
// what lets the mixed sums below put bare ints on either side.
static_assert(!std::is_convertible_v<Single, Integer>);
static_assert(std::is_convertible_v<int, Integer>);

// Mixed sums are taken wide and checked once: no whole number, however
// large, wraps around into range or overflows in C++ first.
TEST(Integer, MixedArithmeticIsCheckedOnceInAWideType) {
    // Integer with an int64_t on either side yields an Integer. (-32768) + 65535 gives 32767 only
    // because the sum is formed before the range check, since 65535 alone is out of range. 40000 -
    // 32767 = 7233 works the same way.
    EXPECT_EQ((Integer(5) + int64_t{3}).value(), 8);
    EXPECT_EQ((int64_t{-3} - Integer(5)).value(), -8);
    EXPECT_EQ((Integer(-32768) + 65535).value(), 32767);
    EXPECT_EQ((40000 - Integer(32767)).value(), 7233);
    EXPECT_EQ(Integer(int64_t{-32768}).value(), -32768);
    struct Case {
        const char* what;
        std::function<Integer()> sum;
    };
    // Each case overflows or wraps if done in 32 bits: INT_MAX + 1, 0 - INT_MIN, and 2^32, which
    // truncates to 0 and would give 5. Conversions from int64_t and unsigned are also
    // range-checked, and all must raise error 6. std::function lets lambdas of different closure
    // types share one vector.
    for (const Case& c : std::vector<Case>{
             {"Integer + INT_MAX", [] { return Integer(1) + INT_MAX; }},
             {"Integer - INT_MIN", [] { return Integer(0) - INT_MIN; }},
             {"INT_MAX + Integer", [] { return INT_MAX + Integer(1); }},
             {"INT_MIN - Integer", [] { return INT_MIN - Integer(1); }},
             {"Integer + 2^32", [] { return Integer(5) + (int64_t{1} << 32); }},
             {"Integer + UINT64_MAX", [] { return Integer(0) + UINT64_MAX; }},
             {"Integer(2^32)", [] { return Integer(int64_t{1} << 32); }},
             {"Integer(32768u)", [] { return Integer(32768u); }},
         }) {
        SCOPED_TRACE(c.what);
        try {
            // The result is discarded; only whether the call throws matters.
            c.sum();
            ADD_FAILURE() << "no overflow";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
}

TEST(Integer, TextRoundTrip) {
    struct Case {
        std::string text;
        int value;
    };
    // CInt trims surrounding spaces, takes a sign and an exponent, and rounds halves to even: 2.5
    // gives 2, 3.5 gives 4, -2.5 gives -2.
    for (const Case& c : std::vector<Case>{{"0", 0},
                                           {"12", 12},
                                           {"-7", -7},
                                           {" 42 ", 42},
                                           {"2.5", 2},
                                           {"3.5", 4},
                                           {"-2.5", -2},
                                           {"1e3", 1000},
                                           {"32767", 32767},
                                           {"-32768", -32768},
                                           {"+5", 5}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CInt(c.text).value(), c.value);
    }
    EXPECT_EQ(Str(Integer(-15)), "-15");
    EXPECT_EQ(Str(Integer(0)), "0");
}

TEST(Integer, BadTextIsTypeMismatchAndBigTextOverflow) {
    // Empty or blank text, a hex prefix, inf, nan, a lone sign and a lone point are all
    // non-numbers, so they are error 13, not 6.
    for (const char* text : {"", " ", "abc", "12abc", "0x10", "inf", "nan", "-", "."}) {
        SCOPED_TRACE(text);
        try {
            CInt(text);
            FAIL();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    // "32768" reads as a number but is one past the top of the range, so it is overflow (6), not a
    // type mismatch.
    try {
        CInt("32768");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

namespace {
// A bare Form named frmBlank with a chosen width and height, giving CentreForm something to place.
class Blank : public Form {
public:
    Blank(Runtime& rt, Single w, Single h) : Form(rt, "frmBlank", "", w, h) {}
};
} // namespace

// A window's outer size is its client area plus the frame; the difference
// from the display rounds half to even, then halves toward zero.
TEST(Centring, RoundsHalfToEvenThenTruncates) {
    // The cases assume the frame brings the 670-twip client width to 1000. So with screen 1301 the
    // difference is 301, and 150.5 truncates to 150. -301 gives -150 (toward zero, not down).
    // 300.5 rounds to 300 and gives 150. 301.5 rounds to 302 and gives 151.
    struct Case {
        Single screen_width;
        Single left;
    };
    for (const Case& c : std::vector<Case>{
             {1000 + 301, 150}, {1000 - 301, -150}, {1000 + 300.5f, 150}, {1000 + 301.5f, 151}, {1000, 0}}) {
        SCOPED_TRACE(c.screen_width);
        // A fresh Runtime per case keeps one screen setting from leaking into the next. The screen
        // is set after the form is built but before CentreForm reads it.
        Runtime rt;
        Blank form(rt, 1000 - 330, 500);
        rt.screen = {c.screen_width, 16200};
        CentreForm(form);
        EXPECT_EQ(form.Left(), c.left);
    }
}
