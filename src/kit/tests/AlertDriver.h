#pragma once
// Presses a button of the modal alert that is about to open, the way a user
// would, from a main-loop timer that keeps running while the alert is modal.

#include "corvane/Timer.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kit_test {

inline id findButton(id view, const std::string& title) {
  if (view == nil) return nil;
  if (objc::isKindOf(view, "NSButton") && objc::toString(objc::send(view, "title")) == title) return view;
  id subviews = objc::send(view, "subviews");
  const auto count = objc::send<unsigned long>(subviews, "count");
  for (unsigned long i = 0; i < count; ++i) {
    if (id found = findButton(objc::send<id, unsigned long>(subviews, "objectAtIndex:", i), title)) return found;
  }
  return nil;
}

// Everything the alerts showed: their buttons' titles, one list per alert.
struct AlertLog {
  std::vector<std::vector<std::string>> buttons;
  std::vector<std::string> texts;
};

inline void collectTexts(id view, std::vector<std::string>& buttons, std::string& texts) {
  if (view == nil) return;
  if (objc::isKindOf(view, "NSButton")) buttons.push_back(objc::toString(objc::send(view, "title")));
  if (objc::isKindOf(view, "NSTextField")) texts += objc::toString(objc::send(view, "stringValue")) + "\n";
  id subviews = objc::send(view, "subviews");
  const auto count = objc::send<unsigned long>(subviews, "count");
  for (unsigned long i = 0; i < count; ++i) {
    collectTexts(objc::send<id, unsigned long>(subviews, "objectAtIndex:", i), buttons, texts);
  }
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
    id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
    id window = objc::send(app, "modalWindow");
    if (window == nil) return;
    // An alert just answered stays modal until its loop has ended.
    if (window == pressedWindow_ && std::chrono::steady_clock::now() - pressedAt_ < std::chrono::seconds(1)) return;
    id content = objc::send(window, "contentView");
    id button = findButton(content, presses_[std::min(next_, presses_.size() - 1)]);
    if (button == nil) return;
    std::vector<std::string> titles;
    std::string texts;
    collectTexts(content, titles, texts);
    log_.buttons.push_back(titles);
    log_.texts.push_back(texts);
    ++next_;
    pressedWindow_ = window;
    pressedAt_ = std::chrono::steady_clock::now();
    objc::send<void, id>(button, "performClick:", nil);
    wakeModalLoop(app);
  }

  // The modal loop notices that it was stopped only with the next event.
  static void wakeModalLoop(id app) {
    constexpr unsigned long kApplicationDefined = 15;
    id event = objc::send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, short, long, long>(
        objc::classObject("NSEvent"),
        "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:data2:",
        kApplicationDefined, objc::NSPoint{0, 0}, 0UL, 0.0, 0L, nil, short{0}, 0L, 0L);
    objc::send<void, id, signed char>(app, "postEvent:atStart:", event, NO);
  }

  std::vector<std::string> presses_;
  std::size_t next_ = 0;
  AlertLog log_;
  id pressedWindow_ = nil;
  std::chrono::steady_clock::time_point pressedAt_;
  crv::Timer timer_;
};

}  // namespace kit_test
