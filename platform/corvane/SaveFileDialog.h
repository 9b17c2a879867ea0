#pragma once
// The dialog in which the user names a file to save (over NSSavePanel), run
// modally.

#include <filesystem>
#include <optional>
#include <string>

namespace crv {

class Window;

class SaveFileDialog {
 public:
  std::string Title;
  // The name the dialog offers.
  std::string SuggestedFileName;
  // The extension (without ".") the name must end in; empty allows any.
  std::string Filter;

  // The chosen file, or none when the user cancelled. While the application
  // quits it is not shown and answers none.
  std::optional<std::filesystem::path> ShowModal();
  // The same, attached to a window where the platform can.
  std::optional<std::filesystem::path> ShowModalWithin(Window& parent);
};

}  // namespace crv
