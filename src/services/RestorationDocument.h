#pragma once
// The window-state file's document: one member per stored window, named
// "0", "1", ... in the order the windows are stored. Pure.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace services {

struct WindowBounds {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
};

// "left top width height" as whole numbers, e.g. "-1440 120 800 600".
std::string dimensionsText(const WindowBounds& bounds);

struct StoredWindow {
  std::optional<std::string> fileURL;  // only when the window represents a file
  WindowBounds bounds;
  std::string title;
  std::string classIdentifier;
  nlohmann::ordered_json contents;
};

class RestorationDocument {
 public:
  // Adds a window under the next number.
  void add(const StoredWindow& window);
  const nlohmann::ordered_json& root() const { return root_; }
  // Compact JSON text; "{}" with no window.
  std::string text() const { return root_.dump(); }

 private:
  nlohmann::ordered_json root_ = nlohmann::ordered_json::object();
};

}  // namespace services
