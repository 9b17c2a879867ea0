#pragma once
// A started application on the two-display layout, for the shell's tests.

#include "App.h"
#include "DisplayLayoutFixture.h"
#include "corvane/ApplicationObject.h"
#include "corvane/MenuItem.h"
#include "objc/Ref.h"
#include "services/tkNotificationListener.h"

#include <memory>
#include <string>
#include <vector>

namespace shell::test {

class ShellTest : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The n-th NSScreen.
  static id screen(unsigned long index);

  std::unique_ptr<crv::Application> app_;
};

// Runs the program's start-up as main does, on the two-display layout.
class AppStartTest : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override;
  void startApp();
  void TearDown() override;
  std::shared_ptr<crv::MenuItem> item(const std::string& name);

  std::unique_ptr<::App> app_;
};

// Runs the main loop until the bus has handed out every queued message (it
// hands them out from the loop after the call that sent them). The fixtures
// call it as a case ends, so what a case sent goes out before it ends, not
// into the next case.
void deliverQueuedMessages();

// Remembers every bus message it hears.
class RecordingListener : public services::tkNotificationListener {
 public:
  struct Heard {
    std::string name;
    services::Variant value1, value2;
  };
  void notificationReceived(const std::string& name, const services::Variant& value1,
                            const services::Variant& value2) override {
    heard.push_back({name, value1, value2});
  }
  std::vector<Heard> heard;
};

}  // namespace shell::test
