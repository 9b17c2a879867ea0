#include "ShellTestSupport.h"

#include "RunLoop.h"
#include "objc/Strings.h"

namespace shell::test {

void forgetStoredSettings() {
  id defaults = objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults");
  id name = objc::send(objc::send(objc::classObject("NSProcessInfo"), "processInfo"), "processName");
  objc::send<void, id>(defaults, "removePersistentDomainForName:", name);
  objc::send<signed char>(defaults, "synchronize");
}

void ShellTest::SetUp() {
  forgetStoredSettings();
  DisplayLayoutTest::SetUp();
  app_ = std::make_unique<crv::Application>();
  app_->start();
}

void ShellTest::TearDown() {
  // Messages still queued on the bus are delivered before the process ends.
  skelby::test::runLoopFor(std::chrono::milliseconds(20));
  app_.reset();
}

id ShellTest::screen(unsigned long index) {
  return objc::send<id, unsigned long>(objc::send(objc::classObject("NSScreen"), "screens"), "objectAtIndex:", index);
}

}  // namespace shell::test
