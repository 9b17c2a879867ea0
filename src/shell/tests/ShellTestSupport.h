#pragma once
// A started application on the two-display layout, for the shell's tests.

#include "DisplayLayoutFixture.h"
#include "corvane/Application.h"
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
