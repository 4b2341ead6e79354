#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

struct FormRig : UiRig {
  Form form;
  FormRig() {
    form.controls.push_back(EditField(5, 10, 6, 8, "ab"));
    form.controls.push_back(CheckBox(6, 10, "Check", false));
    form.controls.push_back(OptionButton(7, 10, "One", 1, true));
    form.controls.push_back(OptionButton(8, 10, "Two", 1, false));
    form.controls.push_back(Button(9, 10, "OK"));
  }
  StepResult Step(InputEvent e) { return HandleFormEvent(platform, form, e); }
};

TEST(EventStep, KeysReportTheirCodes) {
  const struct {
    int key;
    int focus;  // control with the focus when the key comes
    int code;
  } cases[] = {
      {kKeyTab, 1, kStepTab},       {kKeyShiftTab, 1, kStepShiftTab},
      {kKeyEscape, 1, kStepEscape}, {kKeyEnter, 1, kStepEnter},
      {kKeyUp, 1, kStepUp},         {kKeyDown, 1, kStepDown},
      {kKeyLeft, 1, kStepLeft},     {kKeyRight, 1, kStepRight},
      {kKeySpace, 1, kStepSpace},   {kKeyHome, 1, kStepHome},
      {kKeyEnd, 1, kStepEnd},       {kKeyPgUp, 1, kStepPgUp},
      {kKeyPgDn, 1, kStepPgDn},     {kKeyEnter, 4, kStepButton},
      {kKeySpace, 4, kStepButton},  {'x', 1, kStepNothing},
      {'x', 0, kStepNothing},       {kKeyEnter, 0, kStepEnter},
  };
  for (const auto& c : cases) {
    FormRig rig;
    rig.form.focus = c.focus;
    EXPECT_EQ(rig.Step(KeyEvent(c.key)).code, c.code) << c.key << " on " << c.focus;
  }
}

TEST(EventStep, TabOrderWrapsBothWays) {
  FormRig rig;
  std::vector<int> order;
  for (int i = 0; i < 6; ++i)
    order.push_back(rig.Step(KeyEvent(kKeyTab)).control);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  order.clear();
  for (int i = 0; i < 3; ++i)
    order.push_back(rig.Step(KeyEvent(kKeyShiftTab)).control);
  EXPECT_EQ(order, (std::vector<int>{0, 4, 3}));
}

TEST(EventStep, CheckBoxesOptionsAndClicks) {
  FormRig rig;
  rig.form.focus = 1;
  rig.Step(KeyEvent(kKeySpace));
  EXPECT_TRUE(rig.form.controls[1].checked);
  EXPECT_EQ(rig.Row(6, 10, 18), "[X] Check");
  rig.form.focus = 3;
  rig.Step(KeyEvent(kKeySpace));
  EXPECT_FALSE(rig.form.controls[2].checked);
  EXPECT_TRUE(rig.form.controls[3].checked);
  EXPECT_EQ(rig.Row(8, 10, 12), "(\x04)");
  EXPECT_EQ(rig.Row(7, 10, 12), "( )");
  // A click marks the option under the pointer and presses a button.
  StepResult r = rig.Step(MouseEvent(kMouseLeft, 7, 15));
  EXPECT_EQ(r.control, 2);
  EXPECT_TRUE(rig.form.controls[2].checked);
  r = rig.Step(MouseEvent(kMouseLeft, 9, 12));
  EXPECT_EQ(r.code, kStepButton);
  EXPECT_EQ(r.control, 4);
  EXPECT_EQ(rig.Row(9, 10, 15), "< OK >");
  r = rig.Step(MouseEvent(kMouseLeft, 20, 1));
  EXPECT_EQ(r.control, -1);
  EXPECT_EQ(r.code, kStepNothing);
}

TEST(EditField, TypingEditingAndLimits) {
  const struct {
    const char* name;
    std::vector<int> keys;
    std::string text;
    std::string shown;  // the 6 visible cells
  } cases[] = {
      {"appends", {'c', 'd'}, "abcd", "abcd  "},
      {"backspace", {kKeyBackspace, 'z'}, "az", "az    "},
      {"home inserts at front", {kKeyHome, 'X'}, "Xab", "Xab   "},
      {"del at cursor", {kKeyHome, kKeyDel}, "b", "b     "},
      {"left then insert", {kKeyLeft, '-'}, "a-b", "a-b   "},
      {"stops at maximum", {'1', '2', '3', '4', '5', '6', '7'}, "ab123456", "123456"},
      {"scrolls back home", {'1', '2', '3', '4', '5', kKeyHome}, "ab12345", "ab1234"},
      {"space is text", {kKeySpace, 'q'}, "ab q", "ab q  "},
  };
  for (const auto& c : cases) {
    FormRig rig;
    for (int k : c.keys)
      rig.Step(KeyEvent(k));
    EXPECT_EQ(rig.form.controls[0].text, c.text) << c.name;
    EXPECT_EQ(rig.Row(5, 10, 15), c.shown) << c.name;
    EXPECT_TRUE(rig.screen.cursor.visible) << c.name;
    EXPECT_EQ(rig.screen.cursor.row, 5);
    EXPECT_GE(rig.screen.cursor.col, 10);
    EXPECT_LE(rig.screen.cursor.col, 15);
  }
}

}  // namespace
}  // namespace vh
