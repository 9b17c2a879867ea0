/*
 * Decides, from item names and a snapshot of the document window, whether each managed item is
 * enabled, which caption the full-screen item shows, and what choosing an item does. It also lists
 * the Window menu's fixed entries and builds the About panel's version text. Nothing here touches
 * a window; callers supply a DocumentWindowState and carry out the answer.
 */
#include "ManagedMenuDispatch.h"

#include "CrashReportText.h"
#include "base/Text.h"
#include "Formatting.h"
#include "UserFacingTexts.h"

namespace Pelkit {

bool styleMaskIsFullScreen(std::uint64_t styleMask) { return hasBitSet(styleMask, kFullScreenStyleMask); }

bool collectionBehaviorAllowsFullScreen(std::uint64_t collectionBehavior) {
  return !hasBitSet(collectionBehavior, kFullScreenNotAllowedBehavior);
}

ManagedItemEnabling managedItemEnabling(std::string_view name,
                                        const std::optional<DocumentWindowState>& window) {
  // Without a document window every item is disabled with no caption, Close All and Bring All to
  // Front included.
  if (!window) return {};
  if (name == itemName::WindowMinimize) return {window->hasMinimizeButton, {}};
  if (name == itemName::WindowZoom) return {window->hasZoomButton, {}};
  if (name == itemName::WindowBringAllToFront || name == itemName::fileCloseAll ||
      name == itemName::windowCenter) {
    return {true, {}};
  }
  if (name == itemName::viewFullScreen) {
    // The item is enabled unless the collection behaviour carries kFullScreenNotAllowedBehavior.
    // Its caption offers Exit while the style mask shows full screen.
    return {collectionBehaviorAllowsFullScreen(window->collectionBehavior),
            styleMaskIsFullScreen(window->styleMask) ? FullScreenCaption::Exit : FullScreenCaption::Enter};
  }
  return {};
}

ManagedAction managedItemAction(std::string_view name, const std::optional<DocumentWindowState>& window) {
  // Unlike enabling, Bring All to Front, Close All, About and Help act even with no document
  // window. The window items need one, and Minimize and Zoom also need their button.
  if (name == itemName::WindowMinimize) {
    return window && window->hasMinimizeButton ? ManagedAction::Minimize : ManagedAction::None;
  }
  if (name == itemName::windowCenter) return window ? ManagedAction::Center : ManagedAction::None;
  if (name == itemName::WindowZoom) {
    return window && window->hasZoomButton ? ManagedAction::Zoom : ManagedAction::None;
  }
  if (name == itemName::WindowBringAllToFront) return ManagedAction::BringAllToFront;
  if (name == itemName::viewFullScreen) return window ? ManagedAction::ToggleFullScreen : ManagedAction::None;
  if (name == itemName::fileCloseAll) return ManagedAction::CloseAll;
  if (name == itemName::appAboutApp) return ManagedAction::ShowAboutPanel;
  if (name == itemName::helpApplicationHelp) return ManagedAction::ShowHelp;
  return ManagedAction::None;
}

std::vector<WindowMenuEntry> windowMenuEntries(WindowMenuItems items) {
  // The empty name is what makes isSeparator true. Standard yields seven entries and
  // BringAllToFrontOnly yields three.
  const WindowMenuEntry separator{"-", "", ""};
  std::vector<WindowMenuEntry> entries;
  if (items == WindowMenuItems::Standard) {
    entries.push_back({kMenuCaptionWindowMinimize(), std::string(itemName::WindowMinimize), "command-M"});
    entries.push_back({kMenuCaptonWindowZoom(), std::string(itemName::WindowZoom), "command-shift-M"});
    entries.push_back({kMenuCaptonWindowCenter(), std::string(itemName::windowCenter), "alt-shift-command-M"});
    entries.push_back(separator);
  }
  entries.push_back({kMenuCaptionWindowBringAllToFront(), std::string(itemName::WindowBringAllToFront), ""});
  entries.push_back(separator);
  entries.push_back(separator);
  return entries;
}

std::string aboutVersionText(std::string_view versionText, long major, long minor, long bug) {
  // A text of only whitespace counts as none, and a real one is returned untrimmed. Example: 2, 1,
  // 0 gives "2.1", and 2, 1, 3 gives "2.1.3".
  if (!base::trimWhitespace(versionText).empty()) return std::string(versionText);
  std::string text = std::to_string(major) + "." + std::to_string(minor);
  if (bug != 0) text += "." + std::to_string(bug);
  return text;
}

}  // namespace Pelkit
