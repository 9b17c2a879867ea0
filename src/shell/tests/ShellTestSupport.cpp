#include "ShellTestSupport.h"

#include "IsolatedSettings.h"
#include "MainMenuBar.h"
#include "notchWindow.h"
#include "objc/ns/Screen.h"
#include "objc/Strings.h"

namespace shell::test {

// Each case starts as a new user would, whatever an earlier case of the
// process stored (calibrations, the notch's display and size).
void ShellTest::SetUp() {
  DisplayLayoutTest::SetUp();
  skelby::test::forgetStoredSettings();
  app_ = std::make_unique<crv::Application>();
  app_->start();
}

void ShellTest::TearDown() { app_.reset(); }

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
  app_->Open = [this, open = std::move(app_->Open)] {
    app_->installMenuBar();
    open();
  };
  app_->start();
}

void AppStartTest::TearDown() {
  if (auto notch = app_ ? app_->currentNotch() : nullptr) notch->Close();
}

std::shared_ptr<crv::MenuItem> AppStartTest::item(const std::string& name) { return app_->MenuBar()->Child(name); }

}  // namespace shell::test
