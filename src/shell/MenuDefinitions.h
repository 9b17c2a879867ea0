#pragma once
// The design of the main menu bar: its menus and items in order, each known by
// name, with captions, shortcuts and enabling.

#include <optional>
#include <string>
#include <vector>

namespace shell {

enum class MenuItemKind { Plain, Quit, Preferences, ApplicationMenu };

struct MenuItemDefinition {
  std::string name;
  MenuItemKind kind = MenuItemKind::Plain;
  // The English caption, or the lookup key of a localizable constant when
  // `captionKey` is set ("-" makes a separator).
  std::string caption;
  std::string captionKey;
  std::optional<std::string> shortcut;  // never set on separators
  bool autoEnabled = true;

  bool isSeparator() const { return caption == "-"; }
};

struct MenuDefinition {
  MenuItemDefinition menu;  // the menu's own item
  std::vector<MenuItemDefinition> items;
};

// File, Edit, View, Window and Help, in bar order.
const std::vector<MenuDefinition>& mainMenuDefinitions();

// The localizable captions of the menu bar: key, English default.
struct LocalizedConstant {
  const char* key;
  const char* englishDefault;
};
inline constexpr LocalizedConstant kFileClose{"templateStrings.kFileClose", "Close"};
inline constexpr LocalizedConstant kEditPreferences{"templateStrings.kEditPreferences", "Preferences"};
inline constexpr LocalizedConstant kEditSelectAll{"templateStrings.kEditSelectAll", "Select &All"};
inline constexpr LocalizedConstant kFileCloseAll{"Pelkit.kMenuCaptionFileCloseAll", "Close All"};

// Item names are matched without regard to case.
bool sameItemName(const std::string& a, const std::string& b);

// The declared document type.
struct FileTypeDefinition {
  std::string name;
  std::string extensions;
  std::string macType;
  std::string macCreator;
  std::string mimeType;
  bool imported = false;
  std::string conformsTo;
  std::string identifier;
};
const FileTypeDefinition& textFileType();

}  // namespace shell
