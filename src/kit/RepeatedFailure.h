#pragma once
// Whether a failure of an operation that runs again and again (a save on
// every deactivation) is worth showing: the user sees one failure once, and
// again only when the operation has succeeded since or fails differently.
// Pure: the box itself is ErrorMessageBox's.

#include <optional>
#include <string>
#include <string_view>

namespace Pelkit {

class RepeatedFailure {
 public:
  // Records a failure; true when it is to be shown (the first one, or one
  // whose text differs from the last one shown).
  bool failed(std::string_view failure);
  // The operation worked: its next failure is shown again.
  void succeeded() { lastShown_.reset(); }

 private:
  std::optional<std::string> lastShown_;
};

}  // namespace Pelkit
