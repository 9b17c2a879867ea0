#include "ShellTestSupport.h"

#include "objc/ns/Screen.h"
#include "objc/Strings.h"

namespace shell::test {

void ShellTest::SetUp() {
  DisplayLayoutTest::SetUp();
  app_ = std::make_unique<crv::Application>();
  app_->start();
}

void ShellTest::TearDown() { app_.reset(); }

id ShellTest::screen(unsigned long index) {
  return ns::Screen::screens().objectAt(index);
}

}  // namespace shell::test
