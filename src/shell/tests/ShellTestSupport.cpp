#include "ShellTestSupport.h"

#include "IsolatedSettings.h"
#include "MainMenuBar.h"
#include "notchWindow.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Screen.h"
#include "RunLoopUntil.h"
#include "objc/Strings.h"
#include "services/tkNotificationCenter.h"

namespace shell::test {
void deliverQueuedMessages() {
  skelby::test::runLoopUntil([] { return services::tkNotificationCenter::bus().queuedCount() == 0; });
}

// Each case starts as a new user would, whatever an earlier case of the
// process stored (calibrations, the notch's display and size).
void ShellTest::SetUp() {
  DisplayLayoutTest::SetUp();
  skelby::test::forgetStoredSettings();
  app_ = std::make_unique<crv::Application>();
  app_->start();
}

void ShellTest::TearDown() {
  deliverQueuedMessages();
  app_.reset();
}

id ShellTest::screen(unsigned long index) {
  return ns::Screen::screens().objectAt(index);
}

void AppStartTest::SetUp() {
  DisplayLayoutTest::SetUp();
  skelby::test::forgetStoredSettings();
}

void AppStartTest::startApp() {
  FileTypeGroup1::declareFileTypes();
  app_ = std::make_unique<::App>();
  app_->registerMenuHandlers();
  app_->start();
}

// The program installs its one menu bar for good; a case's bar goes off the
// screen with the case, as no later case's is.
void AppStartTest::TearDown() {
  if (auto notch = app_ ? app_->currentNotch() : nullptr) notch->Close();
  if (app_ && app_->MenuBar()) {
    ns::Menu(app_->MenuBar()->nativeSubmenu()).close();
    ns::Application::shared().setMainMenu(nil);
  }
  deliverQueuedMessages();
}

std::shared_ptr<crv::MenuItem> AppStartTest::item(const std::string& name) { return app_->MenuBar()->Child(name); }

}  // namespace shell::test
