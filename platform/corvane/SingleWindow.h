#pragma once
// A window of which the program shows one at a time (the preferences, the
// sign-up invitation, the About panel): derived from as SingleWindow<W>, it
// gives W the pair every such window needs, so that asking for it again
// brings the open one.

#include "WindowObject.h"

#include <memory>
#include <utility>

namespace crv {

template <typename W>
class SingleWindow {
 public:
  // The open window, or a new one (opened, hidden) made with `arguments`
  // when none is open; the caller shows it.
  template <typename... Arguments>
  static std::shared_ptr<W> instance(Arguments&&... arguments) {
    if (auto window = openInstance()) return window;
    auto window = makeWindow<W>(std::forward<Arguments>(arguments)...);
    slot() = window;
    return window;
  }

  // The open one, none when it is closed.
  static std::shared_ptr<W> openInstance() {
    auto window = slot().lock();
    return window && !window->IsClosed() ? window : nullptr;
  }

 private:
  // Weak: a closed window goes when the program lets go of it.
  static std::weak_ptr<W>& slot() {
    static std::weak_ptr<W> window;
    return window;
  }
};

}  // namespace crv
