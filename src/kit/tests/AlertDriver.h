#pragma once
// Presses a button of the modal alert that is about to open, the way a user
// would, from a main-loop timer that keeps running while the alert is modal.

#include "corvane/Timer.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kit_test {

inline ns::Button findButton(ns::View view, const std::string& title) {
  if (!view) return {};
  if (view.isKindOf("NSButton") && ns::Button(view.get()).title() == title) return ns::Button(view.get());
  for (id subview : view.subviews()) {
    if (const ns::Button found = findButton(ns::View(subview), title)) return found;
  }
  return {};
}

// Everything the alerts showed: their buttons' titles, one list per alert.
struct AlertLog {
  std::vector<std::vector<std::string>> buttons;
  std::vector<std::string> texts;
};

inline void collectTexts(ns::View view, std::vector<std::string>& buttons, std::string& texts) {
  if (!view) return;
  if (view.isKindOf("NSButton")) buttons.push_back(ns::Button(view.get()).title());
  if (view.isKindOf("NSTextField")) texts += ns::Control(view.get()).stringValue() + "\n";
  for (id subview : view.subviews()) collectTexts(ns::View(subview), buttons, texts);
}

// Presses the buttons in order, one per modal alert as each opens; alerts
// beyond the list get the last button, so that an unexpected alert fails the
// test through the log instead of hanging it.
class AlertDriver {
 public:
  explicit AlertDriver(std::vector<std::string> presses) : presses_(std::move(presses)) {
    timer_.Action = [this] { tick(); };
    timer_.setPeriod(50);
    timer_.setRunMode(crv::Timer::Mode::Multiple);
  }
  const AlertLog& log() const { return log_; }
  bool done() const { return next_ >= presses_.size(); }
  std::size_t alertsSeen() const { return log_.buttons.size(); }

 private:
  void tick() {
    if (presses_.empty()) return;
    const ns::Application app = ns::Application::shared();
    id window = app.modalWindow();
    if (window == nil) return;
    // An alert just answered stays modal until its loop has ended.
    if (window == pressedWindow_ && std::chrono::steady_clock::now() - pressedAt_ < std::chrono::seconds(1)) return;
    const ns::View content = ns::Window(window).contentView();
    const ns::Button button = findButton(content, presses_[std::min(next_, presses_.size() - 1)]);
    if (!button) return;
    std::vector<std::string> titles;
    std::string texts;
    collectTexts(content, titles, texts);
    log_.buttons.push_back(titles);
    log_.texts.push_back(texts);
    ++next_;
    pressedWindow_ = window;
    pressedAt_ = std::chrono::steady_clock::now();
    button.performClick();
    // The modal loop notices that it was stopped only with the next event.
    app.postEvent(ns::Event::applicationDefined().get(), false);
  }

  std::vector<std::string> presses_;
  std::size_t next_ = 0;
  AlertLog log_;
  id pressedWindow_ = nil;
  std::chrono::steady_clock::time_point pressedAt_;
  crv::Timer timer_;
};

}  // namespace kit_test
