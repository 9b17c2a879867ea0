/*
 * Implements the menu system's rules for names and captions. Names compare case-free through an
 * ASCII lowercase key or a case-insensitive comparison. The standard Edit items map to native
 * responder-chain actions through a short table. Captions lose their mnemonic marks, and rowsShown
 * works out which separators survive around the items that show.
 */
#include "MenuNames.h"

#include "base/Text.h"

#include <utility>

namespace crv {

std::string menuNameKey(std::string_view name) {
  return base::toLowerAscii(name);
}

bool menuNamesMatch(std::string_view a, std::string_view b) {
  return base::equals(a, b, base::CaseSensitivity::Insensitive);
}

std::optional<std::string_view> standardTextAction(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kActions[] = {
      {"EditUndo", "undo:"},   {"EditRedo", "redo:"},     {"EditCut", "cut:"},
      {"EditCopy", "copy:"},   {"EditPaste", "paste:"},   {"EditClear", "delete:"},
      {"EditSelectAll", "selectAll:"},
  };
  // The first case-free match wins, so "editcopy" gives "copy:".
  for (const auto& [itemName, action] : kActions) {
    if (menuNamesMatch(itemName, name)) return action;
  }
  return std::nullopt;
}

bool isStandardCloseItem(std::string_view name) { return menuNamesMatch(name, "FileClose"); }

std::string displayCaption(std::string_view caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A lone "&" is dropped and "&&" keeps one "&", so "Save && &Quit" shows "Save & Quit"; a
    // trailing "&" is dropped too.
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += caption[i];
  }
  return shown;
}

bool isSeparatorCaption(std::string_view caption) { return caption == "-"; }

std::vector<bool> rowsShown(const std::vector<MenuRow>& rows) {
  std::vector<bool> shown(rows.size(), false);
  bool itemSinceSeparator = false;  // a shown item since the last separator kept
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t pending = kNone;  // a separator kept once an item follows it
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].separator) {
      shown[i] = rows[i].shown;
      if (!rows[i].shown) continue;
      if (pending != kNone) shown[pending] = true;
      pending = kNone;
      itemSinceSeparator = true;
    } else if (itemSinceSeparator && pending == kNone) {
      pending = i;
      itemSinceSeparator = false;
    }
  }
  return shown;
}

}  // namespace crv
