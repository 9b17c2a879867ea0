/*
 * Shows the save panel modally and turns its outcome into a path or none; ShowModalWithin forwards
 * to ShowModal, so both share the quitting check and the panel setup.
 */
#include "SaveFileDialog.h"

#include "ApplicationObject.h"
#include "objc/Ref.h"
#include "objc/ns/SavePanel.h"

namespace crv {

std::optional<std::filesystem::path> SaveFileDialog::ShowModal() {
  if (const Application* app = Application::current(); app != nullptr && app->quitting()) return std::nullopt;
  objc::AutoreleasePool pool;
  const ns::SavePanel panel = ns::SavePanel::make();
  if (!Title.empty()) panel.setTitle(Title);
  // An empty Filter becomes an empty list of types, never a list holding one empty extension.
  panel.setAllowedFileTypes(Filter.empty() ? std::vector<std::string>{} : std::vector<std::string>{Filter});
  if (panel.runModalWithName(SuggestedFileName) != ns::kModalResponseOK) return std::nullopt;
  const std::string path = panel.url().path();
  // An accepted panel whose URL has an empty path also answers none.
  if (path.empty()) return std::nullopt;
  return std::filesystem::path(path);
}

std::optional<std::filesystem::path> SaveFileDialog::ShowModalWithin(Window&) {
  // Sheets need a window manager's help on X; the dialog runs as a modal panel.
  return ShowModal();
}

}  // namespace crv
