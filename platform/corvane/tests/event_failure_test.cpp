// What GNUstep raises while it handles an event stops at the window, which
// goes on working as before; Tab enters a field without asking the
// pasteboard server anything.
#include "ControlWindow.h"

#include "corvane/TextFieldControl.h"
#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/Collections.h"

#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;

// Counts the pasteboards GNUstep asks its server for while it lives.
class PasteboardRequests {
 public:
  PasteboardRequests() {
    count_ = 0;
    original_ = objc::replaceMethodKeepingTypes(metaclass(), kSelector, &counting);
  }
  ~PasteboardRequests() {
    objc::replaceMethodKeepingTypes(metaclass(), kSelector, objc::functionCast<Named>(original_));
  }
  PasteboardRequests(const PasteboardRequests&) = delete;
  PasteboardRequests& operator=(const PasteboardRequests&) = delete;
  int count() const { return count_; }
  void reset() { count_ = 0; }

 private:
  static constexpr const char* kSelector = "pasteboardWithName:";
  using Named = id (*)(id, SEL, id);
  static Class metaclass() { return object_getClass(objc::classObject("NSPasteboard")); }
  static id counting(id self, SEL selector, id name) {
    ++count_;
    return objc::functionCast<Named>(original_)(self, selector, name);
  }
  static inline int count_ = 0;
  static inline IMP original_ = nullptr;
};

// Raises, once armed, as the field editor selects the text of a field being
// entered: where GNUstep's pasteboard failure came up when Tab entered one.
class FailingSelection {
 public:
  FailingSelection() { original_ = objc::replaceMethodKeepingTypes(objc::classNamed("NSTextView"), kSelector, &raising); }
  ~FailingSelection() {
    objc::replaceMethodKeepingTypes(objc::classNamed("NSTextView"), kSelector, objc::functionCast<Select>(original_));
  }
  FailingSelection(const FailingSelection&) = delete;
  FailingSelection& operator=(const FailingSelection&) = delete;
  void failNext() { armed_ = true; }

 private:
  static constexpr const char* kSelector = "setSelectedRange:affinity:stillSelecting:";
  using Select = void (*)(id, SEL, objc::NSRange, ns::NSUInteger, BOOL);
  static void raising(id self, SEL selector, objc::NSRange range, ns::NSUInteger affinity, BOOL still) {
    if (armed_ && range.length > 0) {
      armed_ = false;
      ns::Array::empty().objectAt(0);  // NSRangeException, raised inside GNUstep's entering
    }
    objc::functionCast<Select>(original_)(self, selector, range, affinity, still);
  }
  static inline bool armed_ = false;
  static inline IMP original_ = nullptr;
};

class EventFailureTest : public ControlWindow {
 protected:
  std::shared_ptr<crv::TextField> field(int top, const std::string& text) {
    auto made = window->add<crv::TextField>(base::IntRect{20, top, 200, 24}, text);
    made->setTabIndex(top);
    return made;
  }
};

// A selection the program makes as a field is entered (Tab, Shift+Tab, the
// program's own focus) was offered to the X selection through the server,
// which held the key event up, or raised through it, when the server did
// not answer. What the user selects is still offered.
TEST_F(EventFailureTest, tab_enters_a_field_without_asking_the_pasteboard) {
  auto first = field(20, "alpha"), second = field(60, "beta");
  show();
  first->SetFocus();
  ASSERT_TRUE(eventually([&] { return first->HasFocus(); }));
  const PasteboardRequests requests;
  skelby::test::pressKeys("Tab");
  ASSERT_TRUE(eventually([&] { return second->HasFocus(); }));
  skelby::test::pressKeys("shift+Tab");
  ASSERT_TRUE(eventually([&] { return first->HasFocus(); }));
  settle();
  EXPECT_EQ(requests.count(), 0) << "entering a field asks the pasteboard nothing";
  skelby::test::typeText("x");
  EXPECT_TRUE(eventually([&] { return first->Text() == "x"; })) << "its text selected, typing replaced it";

  // A word the user selects with a double-click goes to the X selection.
  skelby::test::doubleClickAt(screenX(*second, 12), screenY(*second, second->Height() / 2));
  EXPECT_TRUE(eventually([&] { return requests.count() > 0; })) << "offered to the X selection";
}

// The exception GNUstep raised as Tab entered a field unwound its entering
// half way: the field kept its field editor but the window's keyboard went
// to the field itself, which showed no text and took no typing, and later
// keys and clicks reached the wrong field. (Tab from a field ends its edit
// through a notification, whose centre keeps what observers raise; here Tab
// comes from the window itself, as from a button or a pop-up.)
TEST_F(EventFailureTest, a_failure_inside_gnustep_as_tab_enters_a_field_leaves_the_window_working) {
  auto first = field(20, "alpha"), second = field(60, "beta");
  std::vector<std::string> reported;
  application.UnhandledException = [&](const std::exception_ptr& error) {
    reported.push_back(crv::exceptionTypeName(error));
    return true;
  };
  std::vector<std::string> typed;
  first->TextChange = [&] { typed.push_back(first->Text()); };
  FailingSelection failing;
  show();
  ASSERT_FALSE(first->HasFocus() || second->HasFocus()) << "the window itself has the keyboard";

  failing.failNext();
  skelby::test::pressKeys("Tab");
  ASSERT_TRUE(eventually([&] { return !reported.empty(); })) << "the failure is reported";
  EXPECT_EQ(reported, std::vector<std::string>{"NSRangeException"});
  EXPECT_TRUE(eventually([&] { return first->HasFocus(); })) << "the field Tab went to has the keyboard";
  skelby::test::typeText("9");
  EXPECT_TRUE(eventually([&] { return first->Text() == "9"; })) << "typing reaches it: " << first->Text();
  EXPECT_EQ(typed, std::vector<std::string>{"9"});
  EXPECT_EQ(second->Text(), "beta");
  skelby::test::pressKeys("Tab");
  EXPECT_TRUE(eventually([&] { return second->HasFocus(); })) << "Tab goes on to the next field";
  EXPECT_EQ(first->Text(), "9");
}

}  // namespace
