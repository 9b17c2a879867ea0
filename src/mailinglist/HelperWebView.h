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

#include <functional>
#include <memory>
#include <string>

namespace crv {
class DescriptorWatch;
}

namespace mailinglist {

struct HelperPlacement {
  unsigned long xWindow = 0;  // the window to show the page in
  base::IntRect area;         // where, in that X window's pixels
  unsigned background = 0xECECEC;
};

class HelperWebView : public WebView {
 public:
  // Runs the helper `program`. `failed` is told once why the helper cannot
  // show the page: it could not start, it did not say it was ready in time
  // (it is ended then), it reported a failure, a page did not load, or it
  // ended.
  HelperWebView(std::string program, Events events, std::function<void(const std::string& reason)> failed);
  // The helper is told to quit, and ended if it never answered or has not
  // ended within kQuitDeadline.
  ~HelperWebView() override;

  // Starts the helper; the reason when it cannot start.
  base::Result<void> start(const HelperPlacement& placement, const SignUpAddresses& addresses);

  void loadPage(const std::string& page, const std::string& baseAddress) override;
  void runScript(const std::string& script) override;
  void edit(EditCommand command) override;
  void setActive(bool active) override;

  bool ready() const { return ready_; }

  // The helper program the bundle carries, beside the running executable.
  static std::string bundledProgram();

 private:
  void send(const protocol::Message& message);
  void readable();
  void handle(const protocol::Message& message);
  void fail(const std::string& reason);
  void end();

  std::string programPath_;
  Events events_;
  std::function<void(const std::string&)> failed_;
  Pelkit::StoppableProgram program_;
  std::uint64_t readyDeadline_ = 0;
  std::unique_ptr<crv::DescriptorWatch> watch_;
  protocol::MessageReader reader_;
  bool ready_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mailinglist
