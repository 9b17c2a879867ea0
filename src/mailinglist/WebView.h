#pragma once
// What the sign-up window needs of a web view. The window speaks only to
// this face: the real one runs the web engine in a helper program, tests
// hand the window a fake.

#include <cstdint>
#include <functional>
#include <string>

namespace mailinglist {

enum class EditCommand { Clear, Copy, Cut, Paste, SelectAll };

class WebView {
 public:
  // Raised on the main thread, from the main loop.
  struct Events {
    // Before the view goes to an address: true cancels.
    std::function<bool(const std::string& address)> cancelLoad;
    std::function<void(const std::string& address)> documentComplete;
    std::function<void(std::int64_t code, const std::string& message)> error;
    // The server of `address` made no progress in time: the view stopped
    // waiting and still shows the page it showed before.
    std::function<void(const std::string& address)> unanswered;
    // The view's own X window inside the window's, to which the window
    // passes on the keys typed in the page's place.
    std::function<void(unsigned long xWindow)> shownIn;
    // The user clicked in the view, at the X time `time`.
    std::function<void(std::uint32_t time)> clicked;
  };

  virtual ~WebView() = default;

  // Shows `page` as the document at `baseAddress`.
  virtual void loadPage(const std::string& page, const std::string& baseAddress) = 0;
  // Runs a script in the page; before the page exists it does nothing.
  virtual void runScript(const std::string& script) = 0;
  // Runs `then` from the main loop once the scripts run so far have reached
  // the page: the keys passed on to the view after it come after them. Not
  // run if the view fails first.
  virtual void afterScripts(std::function<void()> then) = 0;
  virtual void edit(EditCommand command) = 0;
};

}  // namespace mailinglist
