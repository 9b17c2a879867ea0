// GNUstep's pasteboard server when it cannot be reached: the pasteboards fail
// as when it does not answer, so that a Cut never deletes what it could not
// copy; and the X selection asks it only for what the user selects.
#include "macos/PasteboardDeadline.h"
#include "macos/SelectionPasteboard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Pasteboard.h"
#include "objc/ns/TextView.h"

#include <gtest/gtest.h>

#include <string>

namespace macos {
namespace {

// GNUstep finds no pasteboard server program to start while it lives; with
// none running yet in the test's own temporary folder, none can be reached.
class NoServerProgram {
 public:
  NoServerProgram() { original_ = objc::replaceMethodKeepingTypes(metaclass(), kSelector, &none); }
  ~NoServerProgram() { objc::replaceMethodKeepingTypes(metaclass(), kSelector, objc::functionCast<Find>(original_)); }
  NoServerProgram(const NoServerProgram&) = delete;
  NoServerProgram& operator=(const NoServerProgram&) = delete;

 private:
  static constexpr const char* kSelector = "launchPathForTool:";
  using Find = id (*)(id, SEL, id);
  static Class metaclass() { return object_getClass(objc::classObject("NSTask")); }
  static id none(id, SEL, id) { return nil; }
  static inline IMP original_ = nullptr;
};

// The name of the native exception `body` raises; empty when it raises none.
template <typename Body>
std::string raisedBy(Body&& body) {
  try {
    objc::guarded(std::forward<Body>(body));
  } catch (const objc::ObjcException& raised) {
    return raised.name();
  }
  return {};
}

TEST(pasteboard_server, one_that_cannot_be_reached_fails_the_request_and_a_cut_keeps_its_text) {
  objc::AutoreleasePool pool;
  ns::Application::shared();
  boundPasteboardServerAnswers();
  installSelectionPasteboard();
  const NoServerProgram noServer;

  EXPECT_EQ(raisedBy([] { ns::Pasteboard::named("NSGeneralPboard"); }), "NSPasteboardCommunicationException")
      << "no pasteboard, instead of none to write to in silence";

  const objc::Ref owned = ns::View::make({0, 0, 200, 20}, objc::classNamed("NSTextView"));
  const ns::TextView text(owned.get());
  text.setString("panel width");
  EXPECT_EQ(raisedBy([&] { text.perform(objc::sel("selectAll:")); }), "")
      << "a selection whose offer fails is still made";
  EXPECT_EQ(raisedBy([&] { text.perform(objc::sel("cut:")); }), "NSPasteboardCommunicationException");
  EXPECT_EQ(text.string(), "panel width") << "a Cut that could not copy deletes nothing";
}

}  // namespace
}  // namespace macos
