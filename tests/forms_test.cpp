// Loading, showing, focus and the routing of keys, text and clicks.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/KeyCodes.h"
#include "runtime/Runtime.h"

using namespace zr;

namespace {

class Dialog : public Form {
public:
    explicit Dialog(Runtime& rt) : Form(rt, "frmDialog", "Dialog", 3000, 2000) {
        cmdOk.TabIndex = 2;
        txtName.TabIndex = 1;
        cmdOk.on_click = [this] { clicks.push_back("ok"); };
        cmdOther.on_click = [this] { clicks.push_back("other"); };
        lblHint.on_click = [this] { clicks.push_back("hint"); };
        cmdOk.SetDefault(true);
    }
    CommandButton cmdOk{*this, "cmdOk", {100, 100, 500, 300}};
    CommandButton cmdOther{*this, "cmdOther", {700, 100, 500, 300}};
    TextBox txtName{*this, "txtName", {100, 500, 1000, 300}};
    Label lblHint{*this, "lblHint", {0, 0, 3000, 2000}};
    std::vector<std::string> clicks, keys;
    int loads = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_KeyDown(Integer code, Integer) override { keys.push_back("down " + Str(code)); }
    void Form_KeyUp(Integer code, Integer) override { keys.push_back("up " + Str(code)); }
};

struct FormsTest : ::testing::Test {
    Runtime rt;
    Dialog form{rt};
};

} // namespace

TEST_F(FormsTest, LoadsOnceOnFirstUseAndHidingKeepsIt) {
    EXPECT_FALSE(form.loaded());
    rt.form("frmDialog");
    EXPECT_TRUE(form.loaded());
    EXPECT_FALSE(form.Visible());
    form.SetVisible(true);
    form.SetVisible(false);
    form.SetVisible(true);
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(form.Width(), 3330);
    EXPECT_EQ(form.Height(), 2720);
}

TEST_F(FormsTest, FocusStartsOnFirstControlInTabOrderAndTabCycles) {
    form.cmdOther.TabIndex = 0;
    form.cmdOther.Enabled = false;
    rt.start(form);
    EXPECT_EQ(form.focus(), &form.txtName);
    rt.key_down(key::Tab);
    EXPECT_EQ(form.focus(), &form.cmdOk);
    rt.key_down(key::Tab);
    EXPECT_EQ(form.focus(), &form.txtName);
    rt.key_down(key::Tab, key::ShiftMask);
    EXPECT_EQ(form.focus(), &form.cmdOk);
}

TEST_F(FormsTest, TypingEditsTheTextBoxAndEnterClicksTheDefault) {
    rt.start(form);
    form.txtName.SetFocus();
    rt.type_text("Héllo");
    rt.key_down(key::Back);
    rt.key_down(key::Left);
    rt.key_down(key::Left);
    rt.type_text("X");
    rt.key_down(key::Home);
    rt.key_down(key::Delete);
    EXPECT_EQ(form.txtName.Text(), "éXll");
    rt.key_down(key::Return);
    EXPECT_EQ(form.clicks, std::vector<std::string>{"ok"});
    EXPECT_TRUE(form.keys.empty());

    form.cmdOk.Enabled = false;
    rt.key_down(key::Return);
    EXPECT_EQ(form.clicks.size(), 1u);
}

TEST_F(FormsTest, AFormWithNoFocusableControlTakesTheKeys) {
    for (Control* c : form.controls())
        c->Visible = c == &form.lblHint;
    rt.start(form);
    EXPECT_EQ(form.focus(), nullptr);
    rt.key_down(key::Right);
    rt.key_up(key::Right);
    EXPECT_EQ(form.keys, (std::vector<std::string>{"down 39", "up 39"}));
    // A button that appears later does not take the focus by itself.
    form.cmdOther.Visible = true;
    rt.key_down(key::S);
    EXPECT_EQ(form.keys.back(), "down 83");
}

TEST_F(FormsTest, ClicksReachOnlyVisibleEnabledControlsOfShownForms) {
    EXPECT_FALSE(rt.click(form.cmdOk));
    rt.start(form);
    form.cmdOther.Visible = false;
    EXPECT_FALSE(rt.click(form.cmdOther));
    EXPECT_TRUE(rt.click_at(200, 200)); // buttons lie above the full-size label
    EXPECT_TRUE(rt.click_at(2000, 1500));
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"ok", "hint"}));
    EXPECT_EQ(form.focus(), &form.cmdOk);
}

// Play pauses with a button that the mouse clicks away: when the button
// comes back, the form still has the keys.
TEST_F(FormsTest, AHiddenFocusedButtonLosesTheFocusForGood) {
    form.cmdOther.on_click = [this] { form.cmdOther.Visible = false; };
    form.txtName.Visible = false;
    form.cmdOk.Visible = false;
    rt.start(form);
    rt.click(form.cmdOther);
    EXPECT_EQ(form.focus(), nullptr);
    form.cmdOther.Visible = true;
    rt.key_down(key::S);
    EXPECT_EQ(form.focus(), nullptr);
    EXPECT_EQ(form.keys, std::vector<std::string>{"down 83"});
}

TEST_F(FormsTest, SetFocusOnADisabledControlIsAnError) {
    rt.start(form);
    form.txtName.Enabled = false;
    EXPECT_THROW(form.txtName.SetFocus(), RuntimeError);
}

namespace {
// A screen whose stacking order leaves out one of its controls.
class Misordered : public Form {
public:
    explicit Misordered(Runtime& rt) : Form(rt, "frmMisordered", "", 3000, 2000) {
        set_stacking_order({&lblOne});
    }
    Label lblOne{*this, "lblOne", {0, 0, 100, 100}};
    Label lblTwo{*this, "lblTwo", {0, 0, 100, 100}};
};
} // namespace

// The runtime's own invariants hold in every build, not only with
// assertions on: breaking one is a logic error that main reports.
TEST_F(FormsTest, BrokenInvariantsThrowInEveryBuild) {
    Runtime other_rt;
    Dialog other(other_rt);
    EXPECT_THROW(form.set_focus(&other.cmdOk), std::logic_error);  // another form's button
    EXPECT_THROW(form.set_focus(&form.lblHint), std::logic_error); // a label takes no focus
    form.set_focus(&form.txtName);
    EXPECT_EQ(form.focus(), &form.txtName);
    EXPECT_THROW(Misordered{rt}, std::logic_error);
}
