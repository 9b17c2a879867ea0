// The run-time extensions install on the class library's native classes as
// soon as the class library is linked, before any application object exists.

#include "ExtensionTestSupport.h"

#include "bridge/CorvaneCanvasDelegates.h"
#include "bridge/CorvaneListBoxHacker.h"
#include "bridge/CorvaneToolbarDelegate.h"
#include "bridge/NSWindowDelegates.h"
#include "bridge/TKQLPreviewController.h"

#include "corvane/Application.h"
#include "objc/Runtime.h"

#include <gtest/gtest.h>

#include <string>

TEST(extension_installers, install_before_any_application_object) {
  ASSERT_EQ(crv::Application::current(), nullptr);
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
    EXPECT_EQ(bridge::test::typesOf(objc::classNamed(className), "acceptsPreviewPanelControl:"), "C@:@") << className;
  }
  // The runtime keeps a method's first encoding when it is replaced, so the
  // class library's own must already be the real one.
  EXPECT_EQ(bridge::test::typesOf(objc::classNamed("CRVWindowController"),
                                  "window:willUseFullScreenPresentationOptions:"),
            "Q@:@Q");
}
