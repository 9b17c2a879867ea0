// Check boxes raise Action when the user flips them and whenever code changes
// their value, inside the call; setting the value they have raises nothing.
#include "ControlWindow.h"

#include "corvane/CheckBox.h"

#include <stdexcept>
#include <vector>

namespace {

using corvane_test::ControlWindow;

class CheckBoxTest : public ControlWindow {};

// Clicks 8, 10 in the box's own points, near its left end, not its centre as clickOn would.
TEST_F(CheckBoxTest, a_click_flips_the_value_and_raises_action) {
  auto box = window->add<crv::CheckBox>(base::IntRect{20, 20, 200, 20}, "Visible");
  EXPECT_EQ(box->Caption(), "Visible");
  std::vector<bool> seen;
  box->Action = [&] { seen.push_back(box->Value()); };
  show();
  skelby::test::clickAt(screenX(*box, 8), screenY(*box, 10));
  // Waiting for each Action keeps the two clicks apart; Value read inside the handler gives true,
  // then false.
  ASSERT_TRUE(eventually([&] { return seen.size() == 1; }));
  skelby::test::clickAt(screenX(*box, 8), screenY(*box, 10));
  ASSERT_TRUE(eventually([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CheckBoxTest, code_changes_raise_action_only_when_the_value_changes) {
  auto box = window->add<crv::CheckBox>(base::IntRect{20, 20, 200, 20}, "Lock");
  std::vector<bool> seen;
  box->Action = [&] { seen.push_back(box->Value()); };
  // Each row is the value set and the whole log expected afterwards: setting false first logs
  // nothing, and setting true a second time adds nothing.
  const struct {
    bool set;
    std::vector<bool> seen;
  } steps[] = {{false, {}}, {true, {true}}, {true, {true}}, {false, {true, false}}};
  for (const auto& step : steps) {
    box->setValue(step.set);
    EXPECT_EQ(box->Value(), step.set);
    EXPECT_EQ(seen, step.seen) << "after setting " << step.set;
  }
}

TEST_F(CheckBoxTest, a_failing_handler_reaches_the_code_that_set_the_value) {
  auto box = window->add<crv::CheckBox>(base::IntRect{20, 20, 200, 20}, "Lock");
  // The exception leaves setValue, and the value is already true by then.
  box->Action = [] { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(box->setValue(true), std::runtime_error);
  EXPECT_TRUE(box->Value());
}

}  // namespace
