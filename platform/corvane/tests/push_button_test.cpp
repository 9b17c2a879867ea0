// Push buttons answer a click, their keys (Return for the default button,
// Escape for the cancel button, from anywhere in the window, while shown and
// enabled) and Push; they show an image, with or without a bezel.
#include "ControlWindow.h"

#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "corvane/PushButton.h"
#include "corvane/TextFieldControl.h"

#include <stdexcept>

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

class PushButtonTest : public ControlWindow {};

TEST_F(PushButtonTest, a_click_raises_action_once) {
  auto button = window->add<crv::PushButton>(base::IntRect{20, 20, 100, 24}, "Go");
  int actions = 0;
  button->Action = [&] { ++actions; };
  show();
  clickOn(*button);
  // settle() lets any late duplicate event run, so the count staying at 1 shows one click makes
  // one action.
  EXPECT_TRUE(eventually([&] { return actions == 1; }));
  settle();
  EXPECT_EQ(actions, 1);
}

TEST_F(PushButtonTest, return_and_escape_press_the_default_and_cancel_buttons_from_a_text_field) {
  auto field = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24});
  auto ok = window->add<crv::PushButton>(base::IntRect{300, 250, 80, 24}, "OK");
  auto cancel = window->add<crv::PushButton>(base::IntRect{210, 250, 80, 24}, "Cancel");
  ok->setDefault(true);
  cancel->setCancel(true);
  int oks = 0, cancels = 0;
  ok->Action = [&] { ++oks; };
  cancel->Action = [&] { ++cancels; };
  show();
  field->SetFocus();
  // Typing into the focused field first shows both keys reach the buttons from another control;
  // the text staying "12" shows neither key went into the field.
  skelby::test::typeText("12");
  skelby::test::pressKeys("Return");
  EXPECT_TRUE(eventually([&] { return oks == 1; }));
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(eventually([&] { return cancels == 1; }));
  settle();
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(field->Text(), "12");
}

TEST_F(PushButtonTest, hidden_or_disabled_buttons_answer_neither_keys_nor_clicks) {
  auto ok = window->add<crv::PushButton>(base::IntRect{300, 250, 80, 24}, "OK");
  auto cancel = window->add<crv::PushButton>(base::IntRect{210, 250, 80, 24}, "Cancel");
  ok->setDefault(true);
  cancel->setCancel(true);
  int actions = 0;
  ok->Action = [&] { ++actions; };
  cancel->Action = [&] { ++actions; };
  // One button is disabled and the other hidden, so neither the keys nor the click have a button
  // that may answer.
  ok->setEnabled(false);
  cancel->setVisible(false);
  show();
  skelby::test::pressKeys("Return");
  skelby::test::pressKeys("Escape");
  clickOn(*ok);
  settle();
  EXPECT_EQ(actions, 0);

  // Shown and enabled again, both answer.
  ok->setEnabled(true);
  cancel->setVisible(true);
  // Once enabled and shown again, each key presses its own button, making two actions in all.
  skelby::test::pressKeys("Return");
  skelby::test::pressKeys("Escape");
  EXPECT_TRUE(eventually([&] { return actions == 2; }));
}

TEST_F(PushButtonTest, push_raises_action_and_a_failing_handler_reaches_the_caller) {
  auto button = window->add<crv::PushButton>(base::IntRect{20, 20, 100, 24}, "Go");
  int actions = 0;
  button->Action = [&] { ++actions; };
  // Push runs the handler within the call, before the window is shown, so the count is checked at
  // once.
  button->Push();
  EXPECT_EQ(actions, 1);
  button->setEnabled(false);
  // A disabled button ignores Push as it ignores clicks.
  button->Push();
  EXPECT_EQ(actions, 1);
  button->setEnabled(true);
  button->Action = [] { throw std::runtime_error("handler failed"); };
  // An exception from the handler propagates out of Push to its caller.
  EXPECT_THROW(button->Push(), std::runtime_error);
}

using skelby::test::isRed;

// A borderless image button shows its image on the window's background; a
// bordered one draws its bezel around it.
TEST_F(PushButtonTest, shows_its_image_with_or_without_a_bezel) {
  crv::Picture image(16, 16);
  image.graphics().setDrawingColor(crv::Color::rgb(255, 0, 0));
  image.graphics().FillRectangle(0, 0, 16, 16);
  auto plain = window->add<crv::PushButton>(base::IntRect{20, 20, 40, 40});
  auto bezel = window->add<crv::PushButton>(base::IntRect{80, 20, 40, 40});
  plain->setImage(image);
  bezel->setImage(image);
  plain->setBordered(false);
  EXPECT_FALSE(plain->Bordered());
  EXPECT_NE(plain->Image(), nil);
  show();
  const auto plainShot = grab(*plain);
  const auto bezelShot = grab(*bezel);
  EXPECT_TRUE(isRed(plainShot.at(screenX(*plain, 20), screenY(*plain, 20))));
  EXPECT_TRUE(isRed(bezelShot.at(screenX(*bezel, 20), screenY(*bezel, 20))));
  // Around the image: only the window's background without a bezel.
  auto bezelled = [](Pixel p) { return !isRed(p) && !(p == Pixel{236, 236, 236}); };
  // The borderless button shows only image and background in its 40 by 40 area, while the bordered
  // one shows over 100 bezel pixels.
  EXPECT_EQ(plainShot.count(plainShot.left(), plainShot.top(), 40, 40, bezelled), 0);
  EXPECT_GT(bezelShot.count(bezelShot.left(), bezelShot.top(), 40, 40, bezelled), 100);
}

}  // namespace
