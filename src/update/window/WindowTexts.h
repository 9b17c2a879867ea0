#pragma once
// Texts of the update window that carry a rule of their own. Pure.

#include <string>
#include <vector>

namespace update::window {

inline constexpr const char* kCloseDuringDownloadMessage = "Are you sure you wish to Close the current download?";

// The close question's explanation, naming the application's menu.
inline std::string closeDuringDownloadExplanation(const std::string& applicationName) {
  const std::string q = "\"";
  return "You can restart it at any time, by selecting " + q + "Updates" + q + " from the " + q + applicationName + q +
         " menu.";
}

// The window's title: the application's name and " Updates".
inline std::string windowTitle(const std::string& applicationName) { return applicationName + " Updates"; }

// The log panel's text: the entries one a line, no line end after the last.
inline std::string logText(const std::vector<std::string>& entries) {
  std::string text;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (index > 0) text += '\n';
    text += entries[index];
  }
  return text;
}

}  // namespace update::window
