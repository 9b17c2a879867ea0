#include "macos/PasteboardDeadline.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Connection.h"
#include "objc/ns/Exception.h"

#include <optional>

namespace macos {
namespace {

IMP originalServer = nullptr;

std::optional<std::chrono::steady_clock::time_point>& lastSilence() {
  static std::optional<std::chrono::steady_clock::time_point> when;
  return when;
}

// A new connection takes its time limits from the thread's default
// connection: bounded while GNUstep connects to the server, as they were
// otherwise after.
class BoundedNewConnections {
 public:
  BoundedNewConnections()
      : connection_(ns::Connection::defaultConnection()),
        reply_(connection_.replyTimeout()),
        request_(connection_.requestTimeout()) {
    connection_.setReplyTimeout(kPasteboardAnswerSeconds);
    connection_.setRequestTimeout(kPasteboardAnswerSeconds);
  }
  BoundedNewConnections(const BoundedNewConnections&) = delete;
  BoundedNewConnections& operator=(const BoundedNewConnections&) = delete;
  ~BoundedNewConnections() {
    connection_.setReplyTimeout(reply_);
    connection_.setRequestTimeout(request_);
  }

 private:
  ns::Connection connection_;
  double reply_, request_;
};

// +[NSPasteboard _pbs]: the server, connected on first need (GNUstep starts
// it when none runs), before every request to it.
id boundedServer(id self, SEL selector) {
  objc::AutoreleasePool pool;
  id server = nil;
  {
    const BoundedNewConnections bounded;
    server = objc::functionCast<id (*)(id, SEL)>(originalServer)(self, selector);
  }
  // GNUstep answers none when no server can be reached (none starts, or the
  // one starting never registers): its pasteboards were then none, and a Cut
  // deleted the text it had not copied. Such a pasteboard fails as a silent
  // one does.
  if (server == nil) ns::Exception::raise("NSPasteboardCommunicationException", "no pasteboard server can be reached");
  const ns::Connection connection = ns::DistantObject(server).connectionForProxy();
  connection.setReplyTimeout(kPasteboardAnswerSeconds);
  connection.setRequestTimeout(kPasteboardAnswerSeconds);
  return server;
}

}  // namespace

void boundPasteboardServerAnswers() {
  static const bool installed = [] {
    Class pasteboardClass = object_getClass(objc::classObject("NSPasteboard"));
    originalServer = objc::replaceMethodKeepingTypes(pasteboardClass, "_pbs", &boundedServer);
    return originalServer != nullptr;
  }();
  (void)installed;
}

void notePasteboardServerSilent() { lastSilence() = std::chrono::steady_clock::now(); }

void notePasteboardServerAnswered() { lastSilence().reset(); }

bool pasteboardServerResting() {
  const auto& when = lastSilence();
  return when && std::chrono::steady_clock::now() - *when < kPasteboardRest;
}

}  // namespace macos
