/*
 * Builds the window-state document as one insertion-ordered JSON object with a member for each
 * stored window.
 */
#include "RestorationDocument.h"

namespace services {

std::string dimensionsText(const WindowBounds& bounds) {
  return std::to_string(bounds.left) + " " + std::to_string(bounds.top) + " " +
         std::to_string(bounds.width) + " " + std::to_string(bounds.height);
}

void RestorationDocument::add(const StoredWindow& window) {
  nlohmann::ordered_json entry = nlohmann::ordered_json::object();
  if (window.fileURL) entry["fileURL"] = *window.fileURL;
  entry["dimensions"] = dimensionsText(window.bounds);
  entry["title"] = window.title;
  entry["classIdentifier"] = window.classIdentifier;
  entry["contents"] = window.contents;
  // The key is the member count before insertion, so the first window goes under "0" and the third
  // under "2".
  root_[std::to_string(root_.size())] = std::move(entry);
}

}  // namespace services
