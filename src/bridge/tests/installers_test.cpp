// The run-time extensions install on the class library's native classes as
// soon as the class library is linked, before any application object exists.

#include "RunAlone.h"
#include "ExtensionTestSupport.h"

#include "bridge/CorvaneCanvasDelegates.h"
#include "bridge/CorvaneListBoxHacker.h"
#include "bridge/CorvaneToolbarDelegate.h"
#include "bridge/NSWindowDelegates.h"
#include "bridge/TKQLPreviewController.h"

#include "corvane/ApplicationObject.h"
#include "corvane/WindowToolbar.h"
#include "objc/Encoding.h"
#include "objc/NativeGeometry.h"
#include "objc/Runtime.h"

#include <gtest/gtest.h>

#include <string>

TEST(extension_installers, install_before_any_application_object) {
  if (crv::Application::current() != nullptr) {
    return skelby::test::runCurrentTestAlone("installing before any application object");
  }
  bridge::test::CapturedDiagnostics diagnostics;
  EXPECT_NO_THROW(NSWindowDelegates::init());
  EXPECT_NO_THROW(CorvaneCanvasDelegates::init());
  EXPECT_NO_THROW(CorvaneListBoxHacker::hack());
  EXPECT_NO_THROW(CorvaneToolbarDelegate::hack());
  EXPECT_NO_THROW(TKQLPreviewController::hack());
  for (const std::string& line : diagnostics.lines()) EXPECT_EQ(line.find("no class"), std::string::npos) << line;

  EXPECT_EQ(CorvaneCanvasDelegates::CrvCanvasClass(), objc::classNamed("CRVCanvasView"));
  EXPECT_NE(NSWindowDelegates::forwardingMap(), nullptr);
  for (const char* className : {"CRVWindow", "CRVTextView", "CRVCanvasView", "CRVScrollView", "CRVListboxView"}) {
    EXPECT_EQ(objc::declaredTypes(objc::classNamed(className), "acceptsPreviewPanelControl:"), "C@:@") << className;
  }
  // The runtime keeps a method's first encoding when it is replaced, so the
  // class library's own must already be the real one.
  EXPECT_EQ(objc::declaredTypes(objc::classNamed("CRVWindowController"),
                                  "window:willUseFullScreenPresentationOptions:"),
            "Q@:@Q");
}

// What the runtime holds for each installed method is what a caller marshals
// its arguments by: it must match the callback's real arguments and result.
TEST(extension_installers, installed_methods_carry_the_types_of_their_real_arguments) {
  NSWindowDelegates::init();
  CorvaneCanvasDelegates::init();
  CorvaneToolbarDelegate::hack();
  // NSUInteger as GNUstep itself declares it (objectAtIndex:'s argument).
  const std::string unsignedInteger = objc::declaredTypes(objc::classNamed("NSArray"), "objectAtIndex:").substr(3);
  ASSERT_FALSE(unsignedInteger.empty());
  const std::string rect = objc::kNSRectEncoding;
  Class controller = objc::classNamed("CRVWindowController");
  Class canvas = objc::classNamed("CRVCanvasView");
  Class toolbar = crv::toolbarDelegateClass();
  const struct {
    Class cls;
    const char* selector;
    std::string types;
  } cases[] = {
      {controller, "windowWillEnterFullScreen:", "v@:@"},
      {controller, "windowWillExitFullScreen:", "v@:@"},
      {controller, "windowDidChangeScreen:", "v@:@"},
      {controller, "windowDidChangeOcclusionState:", "v@:@"},
      {controller, "windowWillMove:", "v@:@"},
      {controller, "windowWillStartLiveResize:", "v@:@"},
      {controller, "window:willPositionSheet:usingRect:", rect + "@:@@" + rect},
      {controller, "window:willUseFullScreenPresentationOptions:",
       unsignedInteger + "@:@" + unsignedInteger},
      {canvas, "rotateWithEvent:", "v@:@"},
      {canvas, "magnifyWithEvent:", "v@:@"},
      {canvas, "smartMagnifyWithEvent:", "v@:@"},
      {canvas, "drawFocusRingMask", "v@:"},
      {canvas, "wantsDefaultClipping", "C@:"},
      {canvas, "viewDidChangeEffectiveAppearance", "v@:"},
      {canvas, "viewDidChangeBackingProperties", "v@:"},
      {toolbar, "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", "@@:@@C"},
      {toolbar, "oldtoolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", "@@:@@C"},
      {toolbar, "toolbarWillAddItem:", "v@:@"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(objc::declaredTypes(c.cls, c.selector), c.types) << c.selector;
  }
}
