// A new native switch is enabled, takes a click and sends its action.
#include "RunAlone.h"
#include "RunLoopUntil.h"
#include "macos/MissingAppKit.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Switch.h"

#include <gtest/gtest.h>

namespace macos {
namespace {

int actions = 0;
void switched(id, SEL, id) { ++actions; }

TEST(native_switch, a_new_switch_is_enabled_and_sends_its_action_when_clicked) {
  objc::AutoreleasePool pool;
  ns::Application::shared();
  const objc::Ref before = ns::Switch::make(objc::classNamed("NSSwitch"), {0, 0, 40, 20});
  // The missing AppKit, installed by an earlier case, stays for the process.
  if (ns::Switch(before.get()).isEnabled()) {
    return skelby::test::runCurrentTestAlone("GNUstep's own switch, before the missing AppKit is installed");
  }

  installMissingAppKit();
  const objc::Ref owned = ns::Switch::make(objc::classNamed("NSSwitch"), {0, 0, 40, 20});
  const ns::Switch toggle(owned.get());
  EXPECT_TRUE(toggle.isEnabled());
  EXPECT_EQ(toggle.frame(), base::DoubleRect(0, 0, 40, 20));

  Class target = objc::ClassBuilder("SkelbySwitchTarget", "NSObject").method("switched:", &switched).build();
  const objc::Ref receiver = objc::Ref::adopt(objc::allocInit(target));
  toggle.setTarget(receiver.get());
  toggle.setAction(objc::sel("switched:"));
  toggle.mouseDown(nil);
  EXPECT_EQ(toggle.state(), 1UL);
  EXPECT_EQ(actions, 1);
}

}  // namespace
}  // namespace macos
