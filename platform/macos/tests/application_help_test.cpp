// The Help item's showHelp: without a help file in the bundle says so in an
// alert, which the user closes with OK.
#include "RunLoopUntil.h"
#include "macos/MissingAppKit.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"
#include "objc/ns/Control.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace macos {
namespace {

// Every view under `view`, depth first.
void eachView(const ns::View& view, const std::function<void(const ns::View&)>& visit) {
  visit(view);
  for (id subview : view.subviews()) eachView(ns::View(subview), visit);
}

struct AlertSeen {
  std::string texts;  // the alert's texts, one after the other
  bool closed = false;
};

// Reads the open alert's texts once it is up and presses its OK button as a
// user would; a timer keeps the ended session's loop passing until it is gone.
void readAndPressOKWhenUp(AlertSeen& seen) {
  skelby::test::nativeLater(0.02, [&seen] {
    const ns::Application app = ns::Application::shared();
    id panel = app.modalWindow();
    if (seen.closed) {
      if (panel != nil) app.postEvent(ns::Event::applicationDefined().get(), false);
      if (panel != nil) readAndPressOKWhenUp(seen);
      return;
    }
    std::optional<ns::Button> ok;
    if (panel != nil) {
      eachView(ns::Window(panel).contentView(), [&](const ns::View& view) {
        if (view.isHidden()) return;
        if (view.isKindOf("NSButton") && ns::Button(view.get()).title() == "OK") ok = ns::Button(view.get());
        if (view.isKindOf("NSTextField")) seen.texts += ns::Control(view.get()).stringValue() + "\n";
      });
    }
    if (ok) {
      ok->performClick();
      seen.closed = true;
    }
    readAndPressOKWhenUp(seen);
  });
}

TEST(application_help, without_a_help_file_an_alert_says_there_is_no_help) {
  objc::AutoreleasePool pool;
  const ns::Application app = ns::Application::shared();
  installMissingAppKit();
  AlertSeen seen;
  readAndPressOKWhenUp(seen);
  app.showHelp(nil);
  EXPECT_TRUE(seen.closed) << "an alert was shown and closed with OK";
  EXPECT_NE(seen.texts.find(kNoHelpMessage), std::string::npos) << seen.texts;
}

}  // namespace
}  // namespace macos
