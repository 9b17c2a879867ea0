#pragma once
// NSConnection and NSDistantObject: GNUstep's distributed objects, through
// which a program talks to GNUstep's services (the pasteboard server gpbs,
// the notification server gdnc).

#include "Object.h"
#include "String.h"

#include <string_view>

namespace ns {

class Connection : public Object {
 public:
  using Object::Object;
  // The connection of this thread that others connect through; a new
  // connection takes its time limits from it.
  static Connection defaultConnection() { return Connection(sendToClass<"NSConnection", id, "defaultConnection">()); }

  // Seconds to wait for the answer to a request, and to get a request out.
  double replyTimeout() const { return send<double, "replyTimeout">(); }
  void setReplyTimeout(double seconds) const { send<void, "setReplyTimeout:">(seconds); }
  double requestTimeout() const { return send<double, "requestTimeout">(); }
  void setRequestTimeout(double seconds) const { send<void, "setRequestTimeout:">(seconds); }
};

// A stand-in for an object of another process.
class DistantObject : public Object {
 public:
  using Object::Object;
  // Asked of the stand-in itself, not of the object it stands for.
  Connection connectionForProxy() const { return Connection(send<id, "connectionForProxy">()); }
};

// Where a program looks up the ports other programs of this computer
// registered under a name.
class PortNameServer : public Object {
 public:
  using Object::Object;
  // The one for message ports, GNUstep's default for its services.
  static PortNameServer messagePorts() {
    return PortNameServer(sendToClass<"NSMessagePortNameServer", id, "sharedInstance">());
  }
  // The port registered as `name` by a process still running; nil when none.
  Object portFor(std::string_view name) const { return Object(send<id, "portForName:">(String::make(name).get())); }
};

}  // namespace ns
