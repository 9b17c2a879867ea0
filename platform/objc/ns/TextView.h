#pragma once
// NSScrollView and NSTextView: a scrolled document and the editable text in it.

#include "View.h"

#include <cstdint>

namespace ns {

// NSTextCheckingType bits (a 64-bit mask).
enum TextCheckingType : std::uint64_t {
  TextCheckingTypeLink = 1ULL << 5,
};

class ScrollView : public View {
 public:
  using View::View;
  // The view scrolled inside.
  View documentView() const { return View(send<id, "documentView">()); }
};

class TextView : public View {
 public:
  using View::View;
  // Which checks run on the text (TextCheckingType bits).
  std::uint64_t enabledTextCheckingTypes() const { return send<std::uint64_t, "enabledTextCheckingTypes">(); }
  void setEnabledTextCheckingTypes(std::uint64_t types) const {
    send<void, "setEnabledTextCheckingTypes:">(types);
  }
  // Runs the enabled checks over the whole text now. Only where the system
  // has it: check respondsTo first.
  void checkTextInDocument() const { send<void, "checkTextInDocument:">(get()); }
};

}  // namespace ns
