#pragma once
// What a window implements to take part in the window-state file. Pure.

#include <nlohmann/json.hpp>

#include <string>

namespace services {

class TKRestorableWindow {
 public:
  virtual ~TKRestorableWindow() = default;
  // The window's own state, written under "contents".
  virtual nlohmann::ordered_json storeData() = 0;
  // Names the kind of window, written under "classIdentifier".
  virtual std::string classIdentifier() = 0;
  // The counterpart of storeData for a window being restored.
  virtual void restoreData(const nlohmann::ordered_json& data, bool& handled) = 0;
  // True keeps the window out of the file.
  virtual bool doNotRestore() = 0;
};

}  // namespace services
