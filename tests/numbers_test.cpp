// Integers, text conversion and the centring arithmetic.
#include <gtest/gtest.h>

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

TEST(Integer, TextRoundTrip) {
    struct Case {
        std::string text;
        int value;
    };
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
    for (const char* text : {"", " ", "abc", "12abc", "0x10", "inf", "nan", "-", "."}) {
        SCOPED_TRACE(text);
        try {
            CInt(text);
            FAIL();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    try {
        CInt("32768");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

namespace {
class Blank : public Form {
public:
    Blank(Runtime& rt, Single w, Single h) : Form(rt, "frmBlank", "", w, h) {}
};
} // namespace

// A window's outer size is its client area plus the frame; the difference
// from the display rounds half to even, then halves toward zero.
TEST(Centring, RoundsHalfToEvenThenTruncates) {
    struct Case {
        Single screen_width;
        Single left;
    };
    for (const Case& c : std::vector<Case>{
             {1000 + 301, 150}, {1000 - 301, -150}, {1000 + 300.5f, 150}, {1000 + 301.5f, 151}, {1000, 0}}) {
        SCOPED_TRACE(c.screen_width);
        Runtime rt;
        Blank form(rt, 1000 - 330, 500);
        rt.screen = {c.screen_width, 16200};
        CentreForm(form);
        EXPECT_EQ(form.Left(), c.left);
    }
}
