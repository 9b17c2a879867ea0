#include "macos/NotificationServerLaunch.h"

#include "macos/SettingsFolderLock.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Connection.h"
#include "objc/ns/UserDefaults.h"

#include <chrono>
#include <utility>

namespace macos {
namespace {

// The name GNUstep's notification server registers for this computer.
constexpr const char* kNotificationServerName = "GDNCServer";
// The type of the centre for this computer's programs, the default one.
constexpr const char* kLocalCentre = "NSLocalNotificationCenterType";

struct LaunchState {
  std::filesystem::path folder;
  std::function<void(const std::string&)> log;
  IMP connect = nullptr;
  bool toldWithout = false;
  bool startFailed = false;  // a server started did not answer in GNUstep's time
};
LaunchState& launchState() {
  static LaunchState kept;
  return kept;
}

// Whether a server answers under the name GNUstep looks up, without starting one.
bool serverRegistered() {
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  // A user who chose socket ports: GNUstep looks the server up elsewhere.
  if (defaults.objectForKey("NSPortIsMessagePort") != nil && !defaults.boolForKey("NSPortIsMessagePort")) return true;
  return static_cast<bool>(ns::PortNameServer::messagePorts().portFor(kNotificationServerName));
}

// -[NSDistributedNotificationCenter _connect]: before every request to the
// server, a no-op once connected.
void connectUnderFolderLock(id self, SEL selector) {
  LaunchState& s = launchState();
  const auto connect = objc::functionCast<void (*)(id, SEL)>(s.connect);
  if (*static_cast<id*>(objc::ivarAddress(self, "_remote")) != nil) return connect(self, selector);
  objc::AutoreleasePool pool;
  // The centres of other computers start no server here.
  const ns::String type(*static_cast<id*>(objc::ivarAddress(self, "_type")));
  if (type.text() != kLocalCentre || serverRegistered()) return connect(self, selector);
  // Held while the server starts and reads the settings: no other copy
  // takes GNUstep's lock meanwhile, so the server waits on no stopped one.
  const SettingsFolderLock lock = SettingsFolderLock::take(s.folder, std::chrono::milliseconds(0));
  if (lock.state() != SettingsFolderLock::State::Busy) {
    s.toldWithout = false;
    // One server start waited for is enough: a server still starting that
    // answers later is found as registered above.
    if (s.startFailed) return;
    try {
      objc::guarded([&] { connect(self, selector); });
    } catch (const objc::ObjcException& e) {
      // GNUstep raises when the server it started has not answered within
      // its 10 s: on a busy machine a server may take longer. The program
      // goes on without other programs' notifications, as without the lock.
      s.startFailed = true;
      if (s.log) {
        s.log("GNUstep's notification server did not answer in time (" + e.reason() +
              "): notifications from other programs are not received until it does");
      }
    }
    return;
  }
  // No server yet, and one started now would wait on the other copy's lock:
  // requests go nowhere until a server answers or the lock is free.
  if (!std::exchange(s.toldWithout, true) && s.log) {
    s.log("GNUstep's notification server is not started while another copy holds the settings folder's lock (it "
          "would wait for that copy's settings lock): notifications from other programs are not received until it "
          "can start");
  }
}

}  // namespace

void startNotificationServerUnderFolderLock(const std::filesystem::path& folder,
                                            std::function<void(const std::string&)> log) {
  LaunchState& s = launchState();
  s.folder = folder;
  s.log = std::move(log);
  if (s.connect != nullptr) return;
  Class center = objc::classNamed("NSDistributedNotificationCenter");
  if (center == Nil || class_getInstanceMethod(center, objc::sel("_connect")) == nullptr ||
      class_getInstanceVariable(center, "_remote") == nullptr || class_getInstanceVariable(center, "_type") == nullptr) {
    if (s.log) s.log("GNUstep's notification server is started as GNUstep starts it: this GNUstep has no _connect");
    return;
  }
  s.connect = objc::replaceMethodKeepingTypes(center, "_connect", &connectUnderFolderLock);
}

}  // namespace macos
