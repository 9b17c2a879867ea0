#pragma once
// The web view of the sign-up window, run by the helper program SkelbyWebView
// (beside the application's executable): the helper shows the page inside
// the window's X window and the two speak over a socket (HelperProtocol.h).
// Everything here runs on the main thread; the helper's messages arrive from
// the main loop.

#include "HelperProtocol.h"
#include "SignUpRules.h"
#include "WebView.h"

#include "base/Geometry.h"
#include "base/Result.h"
#include "kit/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace crv {
class DescriptorWatch;
}

namespace mailinglist {

struct HelperPlacement {
  unsigned long xWindow = 0;  // the window to show the page in
  base::IntRect area;         // where, in that X window's pixels
  unsigned background = 0xECECEC;
};

// How long the helper may take to say it is ready, and to answer once it is
// (shorter in tests).
struct HelperDeadlines {
  std::chrono::milliseconds ready = protocol::kReadyDeadline;
  std::chrono::milliseconds answer = protocol::kAnswerDeadline;
};

class HelperWebView : public WebView {
 public:
  // Runs the helper `program`. `failed` is told once why the helper cannot
  // show the page: it could not start, it did not say it was ready in time
  // or stopped answering (it is ended then), it reported a failure, a page
  // did not load, or it ended. A deadline judges only after reading what
  // the helper has sent: a program held up past it still hears the answer
  // that came in time.
  HelperWebView(std::string program, Events events, std::function<void(const std::string& reason)> failed,
                HelperDeadlines deadlines = {});
  // The helper is told to quit, and ended if it never answered or has not
  // ended within kQuitDeadline.
  ~HelperWebView() override;

  // Starts the helper; the reason when it cannot start.
  base::Result<void> start(const HelperPlacement& placement, const SignUpAddresses& addresses);

  void loadPage(const std::string& page, const std::string& baseAddress) override;
  void runScript(const std::string& script) override;
  void afterScripts(std::function<void()> then) override;
  void edit(EditCommand command) override;

  bool ready() const { return ready_; }

  // The helper program the bundle carries, beside the running executable.
  static std::string bundledProgram();

 private:
  void send(const protocol::Message& message);
  // Reads and handles what the helper has sent, without waiting for more;
  // false when the view failed or was destroyed meanwhile.
  bool readWhatArrived();
  void handle(const protocol::Message& message);
  void log(const std::string& line);
  void ping();
  void setTimer(std::chrono::milliseconds delay, void (HelperWebView::*then)());
  void readyDeadlinePassed();
  void answerDeadlinePassed();
  // Ends a helper that does not answer, and says why.
  void endHung(const std::string& reason);
  void fail(const std::string& reason);
  void end();

  std::string programPath_;
  Events events_;
  std::function<void(const std::string&)> failed_;
  HelperDeadlines deadlines_;
  Pelkit::StoppableProgram program_;
  // The one deadline or ping to come: readiness, an answer, the next ping.
  std::uint64_t timer_ = 0;
  std::unique_ptr<crv::DescriptorWatch> watch_;
  protocol::MessageReader reader_;
  bool ready_ = false;
  bool gaveUp_ = false;  // failed_ was told
  bool hung_ = false;
  std::uint64_t pings_ = 0;     // the ids given so far
  std::uint64_t lastPing_ = 0;  // the id of the ping that judges whether it answers
  // Each waits for the answer to a ping sent after the scripts before it:
  // the helper handles its messages in order.
  std::deque<std::pair<std::uint64_t, std::function<void()>>> afterScripts_;
  bool answered_ = true;
  int loggedLines_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mailinglist
