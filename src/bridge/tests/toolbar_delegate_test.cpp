// The toolbar bridge: a control registered for its window's toolbar makes its
// items and hears of their addition; toolbars without one keep the class
// library's own items.

#include "RunAlone.h"
#include "ExtensionTestSupport.h"

#include "bridge/CorvaneToolbarDelegate.h"

#include "corvane/NonVisualControl.h"
#include "corvane/WindowToolbar.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Toolbar.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The window member is declared before the toolbar, so it exists by the time the constructor body
// attaches the toolbar to its native window.
struct ToolbarWindow {
  explicit ToolbarWindow(const std::string& identifier) : toolbar(identifier) {
    toolbar.addItem({"library.item", "Library Item", ""});
    // The control.item entry is added with the second argument false, unlike library.item.
    toolbar.addItem({"control.item", "Control Item", ""}, false);
    toolbar.attachTo(window->native());
  }
  // Detaches the toolbar before the members are destroyed, toolbar first and then window.
  ~ToolbarWindow() { toolbar.attachTo(nil); }
  std::shared_ptr<crv::Window> window = bridge::test::shownWindow();
  crv::Toolbar toolbar;
};

// The toolbar's delegate method, which the bridge installs, asked as the
// toolbar asks it.
id askItem(const crv::Toolbar& toolbar, const char* identifier) {
  return ns::ToolbarDelegate(toolbar.nativeDelegate()).itemForIdentifier(toolbar.native(), objc::nsString(identifier), true);
}

std::string labelOf(id item) { return ns::ToolbarItem(item).label(); }

id madeItem(const char* identifier, const char* label) {
  // The Ref hands its hold to the autorelease pool, so the returned item outlives this function.
  objc::Ref item = ns::ToolbarItem::make(objc::nsString(identifier));
  ns::ToolbarItem(item.get()).setLabel(label);
  return item.autorelease();
}

}  // namespace

TEST(toolbar_delegate_bridge, without_a_control_the_class_library_makes_the_items) {
  CorvaneToolbarDelegate::hack();
  ToolbarWindow w("without-control");
  // After the hack, a toolbar with no registered control falls through to the class library's
  // maker: a known identifier gets its item and an unknown one gets nil.
  EXPECT_EQ(labelOf(askItem(w.toolbar, "library.item")), "Library Item");
  EXPECT_EQ(askItem(w.toolbar, "unknown.item"), nil);
}

TEST(toolbar_delegate_bridge, control_makes_inserted_items_and_hears_them_added) {
  CorvaneToolbarDelegate::hack();
  ToolbarWindow w("with-control");
  auto control = crv::placeNonVisual<CorvaneToolbarDelegate>(*w.window);
  ASSERT_TRUE(control->Ready());
  // Placing the control registers it under its window's toolbar handle.
  ASSERT_EQ(control->toolbarHandle(), objc::handleOf(w.toolbar.native()));

  std::vector<std::pair<std::string, bool>> asked;
  std::vector<objc::Handle> added;
  control->itemForIdentifierEvent = [&](const std::string& identifier, bool willBeInserted) {
    asked.emplace_back(identifier, willBeInserted);
    return objc::handleOf(madeItem(identifier.c_str(), "Made by the control"));
  };
  control->willAddItemEvent = [&](objc::Handle item) { added.push_back(item); };

  // Inserting sends the delegate method with willBeInserted true, and the made item then reaches
  // willAddItemEvent.
  control->insertItemWithItemIdentifier("control.item", 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::pair<std::string, bool>{"control.item", true}));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(labelOf(objc::objectOf(added[0])), "Made by the control");

  control->Close();
  // Once the control is closed, the toolbar's items come from the class library again.
  EXPECT_EQ(labelOf(askItem(w.toolbar, "library.item")), "Library Item");
}

TEST(toolbar_delegate_bridge, control_without_a_handler_answers_no_item) {
  CorvaneToolbarDelegate::hack();
  ToolbarWindow w("no-handler");
  auto control = crv::placeNonVisual<CorvaneToolbarDelegate>(*w.window);
  // A registered control without a handler answers nil even for an item the library knows; it does
  // not fall back.
  EXPECT_EQ(askItem(w.toolbar, "library.item"), nil);
  control->Close();
}

TEST(toolbar_delegate_bridge, each_control_hears_only_its_own_toolbar) {
  CorvaneToolbarDelegate::hack();
  ToolbarWindow first("first-window"), second("second-window");
  auto firstControl = crv::placeNonVisual<CorvaneToolbarDelegate>(*first.window);
  auto secondControl = crv::placeNonVisual<CorvaneToolbarDelegate>(*second.window);
  int firstAsked = 0, secondAsked = 0;
  firstControl->itemForIdentifierEvent = [&](const std::string&, bool) {
    ++firstAsked;
    return objc::Handle{0};
  };
  secondControl->itemForIdentifierEvent = [&](const std::string&, bool) {
    ++secondAsked;
    return objc::Handle{0};
  };
  // Forwarding is keyed by toolbar handle, so asking the second toolbar runs only the second
  // control's handler.
  askItem(second.toolbar, "library.item");
  EXPECT_EQ(firstAsked, 0);
  EXPECT_EQ(secondAsked, 1);
  firstControl->Close();
  secondControl->Close();
}

TEST(toolbar_delegate_bridge_install, second_hack_keeps_the_class_library_item_maker) {
  if (CorvaneToolbarDelegate::forwardingMap() != nullptr) {
    // The library's own method can only be seen before any hack, so the test reruns alone when the
    // map already exists.
    return skelby::test::runCurrentTestAlone("the class library's item maker before the first hack");
  }
  Class delegateClass = crv::toolbarDelegateClass();
  const IMP library = class_getMethodImplementation(delegateClass, objc::sel("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:"));
  CorvaneToolbarDelegate::hack();
  auto* map = CorvaneToolbarDelegate::forwardingMap();
  CorvaneToolbarDelegate::hack();
  EXPECT_EQ(CorvaneToolbarDelegate::forwardingMap(), map);
  // A second hack must keep the same map and must not move the bridge's own method into the slot
  // that holds the library's item maker.
  EXPECT_EQ(class_getMethodImplementation(delegateClass,
                                          objc::sel("oldtoolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:")),
            library);
}

TEST(toolbar_delegate_bridge_install, window_without_toolbar_and_control_before_the_hack) {
  auto window = bridge::test::shownWindow();
  auto control = crv::placeNonVisual<CorvaneToolbarDelegate>(*window);  // not installed: not registered
  EXPECT_TRUE(control->Ready());
  // With no toolbar there is nothing to register under, so the handle stays 0 while the control
  // still reports Ready.
  EXPECT_EQ(control->toolbarHandle(), 0u);
  control->Close();
}

TEST(toolbar_delegate_bridge, failing_item_handler_is_reported_and_gives_no_item) {
  CorvaneToolbarDelegate::hack();
  ToolbarWindow w("failing-handler");
  auto control = crv::placeNonVisual<CorvaneToolbarDelegate>(*w.window);
  control->itemForIdentifierEvent = [](const std::string&, bool) -> objc::Handle {
    throw std::runtime_error("item failed");
  };
  int reported = 0;
  // A throwing handler's exception reaches UnhandledException once and the delegate answers nil;
  // the hook is cleared afterwards so later tests run without it.
  bridge::test::startedApplication().UnhandledException = [&](const std::exception_ptr&) { return ++reported > 0; };
  EXPECT_EQ(askItem(w.toolbar, "library.item"), nil);
  EXPECT_EQ(reported, 1);
  bridge::test::startedApplication().UnhandledException = nullptr;
  control->Close();
}
