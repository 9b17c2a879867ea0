/*
 * Defines the five menus of the bar as a static table, built on the first call of
 * mainMenuDefinitions and read by MainMenuBar by position. Three helpers make the entries: a plain
 * caption, a localizable constant, and a separator. The file also gives case-insensitive item-name
 * matching and the declared Text file type.
 */
#include "MenuDefinitions.h"

#include "base/Text.h"

#include <algorithm>
#include <cctype>

namespace shell {
namespace {

// The shortcut defaults to an empty string rather than nullopt, so every plain item has a shortcut
// set, "" when none is given. An empty captionKey shows the caption as written.
MenuItemDefinition item(std::string name, std::string caption, std::optional<std::string> shortcut = "",
                        bool autoEnabled = true, MenuItemKind kind = MenuItemKind::Plain) {
  return MenuItemDefinition{std::move(name), kind, std::move(caption), "", std::move(shortcut), autoEnabled};
}

MenuItemDefinition localized(std::string name, const LocalizedConstant& constant, std::string shortcut,
                             MenuItemKind kind = MenuItemKind::Plain) {
  // The caption holds the English default and captionKey the key, which lets MainMenuBar localize
  // with a fallback; these items are always auto-enabled.
  return MenuItemDefinition{std::move(name), kind, constant.englishDefault, constant.key, std::move(shortcut), true};
}

MenuItemDefinition separator(std::string name, MenuItemKind kind = MenuItemKind::Plain) {
  // The "-" caption makes isSeparator true, and nullopt keeps separators without a shortcut.
  return MenuItemDefinition{std::move(name), kind, "-", "", std::nullopt, true};
}

std::vector<MenuDefinition> buildDefinitions() {
  using K = MenuItemKind;
  // The order here is the bar's order, because MainMenuBar builds menu i from entry i. The tab
  // items start disabled, and App enables "ViewMergeAllWindows" when two or more windows are open.
  // The Window menu is empty here and is filled at run time. App replaces "<publisher>" in the two
  // Help captions once the bar is installed.
  return {
      {item("FileMenu", "&File"),
       {localized("FileClose", kFileClose, "Cmd+W"), localized("FileCloseAll", kFileCloseAll, "Cmd+Option+W"),
        item("FileQuit", "&Quit", "Cmd+Q", true, K::Quit)}},
      {item("EditMenu", "&Edit"),
       {item("EditUndo", "&Undo", "Cmd+Z"), separator("EditSeparator1"), item("EditCut", "Cu&t", "Cmd+X"),
        item("EditCopy", "&Copy", "Cmd+C"), item("EditPaste", "&Paste", "Cmd+V"), item("EditClear", "&Delete"),
        separator("EditSeparator2"), localized("EditSelectAll", kEditSelectAll, "Cmd+A"),
        separator("UntitledSeparator0"), localized("EditPreferences", kEditPreferences, "Cmd+,", K::Preferences)}},
      {item("ViewMenu", "View"),
       {item("ViewNextTab", "Next Tab", "Cmd+]", false), item("ViewPreviousTab", "Previous Tab", "Cmd+[", false),
        item("ViewMoveTabtoWindow", "Move Tab to Window", "", false),
        item("ViewMergeAllWindows", "Merge All Windows", "", false), separator("UntitledSeparator4"),
        item("ViewRefresh", "Refresh", "Cmd+R", false), separator("UntitledSeparator1"),
        item("ViewEnterFullScreen", "Enter Full Screen")}},
      {item("WindowMenu", "Window"), {}},
      {item("HelpMenu", "Help"),
       {item("HelpAboutAppName", "About App Name", "", true, K::ApplicationMenu),
        separator("UntitledSeparator", K::ApplicationMenu),
        item("HelpCheckforUpdates", "Check for Updates...", "", true, K::ApplicationMenu),
        separator("UntitledSeparator2", K::ApplicationMenu),
        item("HelpContactpublisher", "Contact <publisher> for support or feedback..."),
        item("HelpVisitpublishersWebsite", "Visit <publisher>'s Website..."),
        item("HelpJointheTarnwickMailingList", "Join the Tarnwick Mailing List..."),
        item("HelpFollowTarnwickonTwitter", "Follow Tarnwick on Twitter"),
        item("HelpLikeTarnwickonFacebook", "Like Tarnwick on Facebook"), separator("UntitledSeparator3"),
        item("HelpApphelp", "App Help")}},
  };
}

}  // namespace

const std::vector<MenuDefinition>& mainMenuDefinitions() {
  // A function-local static is built once, and its initialization is thread-safe since C++11. The
  // reference stays valid for the rest of the program.
  static const std::vector<MenuDefinition> definitions = buildDefinitions();
  return definitions;
}

bool sameItemName(const std::string& a, const std::string& b) {
  // "FileClose" and "fileclose" count as the same name.
  return base::equals(a, b, base::CaseSensitivity::Insensitive);
}

const FileTypeDefinition& textFileType() {
  // Aggregate order gives macType "TEXT", empty creator and MIME type, imported true, conformsTo
  // "public.text" and identifier "public.plain-text".
  static const FileTypeDefinition text{"Text", ".text;.txt", "TEXT", "", "", true, "public.text", "public.plain-text"};
  return text;
}

}  // namespace shell
