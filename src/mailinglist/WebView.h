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
  };

  virtual ~WebView() = default;

  // Shows `page` as the document at `baseAddress`.
  virtual void loadPage(const std::string& page, const std::string& baseAddress) = 0;
  // Runs a script in the page; before the page exists it does nothing.
  virtual void runScript(const std::string& script) = 0;
  virtual void edit(EditCommand command) = 0;
  // Whether the window holding the view is the key window.
  virtual void setActive(bool active) = 0;
  // The view takes the keyboard: what is typed goes to the page.
  virtual void takeKeyboard() = 0;
};

}  // namespace mailinglist
