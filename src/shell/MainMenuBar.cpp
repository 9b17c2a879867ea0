/*
 * Builds the one menu bar from the menu definitions table, one Untitled method per menu in bar
 * order, turning each definition into a class-library item. The bar lives in a function-local
 * static that shell::MainMenuBar fills on first use and releaseMainMenuBar empties. The file also
 * gives the localized menu captions and declares the Text file type once.
 */
#include "MainMenuBar.h"

#include "MenuDefinitions.h"
#include "kit/LocalizedText.h"

namespace {

crv::MenuItem::Kind kindOf(shell::MenuItemKind kind) {
  switch (kind) {
    case shell::MenuItemKind::Quit: return crv::MenuItem::Kind::Quit;
    case shell::MenuItemKind::Preferences: return crv::MenuItem::Kind::Preferences;
    case shell::MenuItemKind::ApplicationMenu: return crv::MenuItem::Kind::ApplicationMenu;
    case shell::MenuItemKind::Plain: break;
  }
  // Plain ends here, and so does any value outside the listed cases.
  return crv::MenuItem::Kind::Plain;
}

std::string captionOf(const shell::MenuItemDefinition& definition) {
  // An item without a key shows its caption as written; otherwise the localized text is looked up,
  // with the English caption as the fallback.
  if (definition.captionKey.empty()) return definition.caption;
  return Pelkit::localizedText(definition.captionKey, definition.caption);
}

std::shared_ptr<crv::MenuItem> makeItem(const shell::MenuItemDefinition& definition) {
  auto item = crv::MenuItem::create(captionOf(definition), definition.name, kindOf(definition.kind));
  item->setName(definition.name);
  item->setAutoEnabled(definition.autoEnabled);
  item->setVisible(true);
  // Separators carry nullopt and get no shortcut; an empty string is still set as given.
  if (definition.shortcut) item->setShortcut(*definition.shortcut);
  return item;
}

// Being function-local, the pointer exists before its first use, whatever order statics are
// initialized in.
std::shared_ptr<::MainMenuBar>& storedBar() {
  static std::shared_ptr<::MainMenuBar> bar;
  return bar;
}

}  // namespace

MainMenuBar::MainMenuBar() {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
  Untitled4();
}

void MainMenuBar::Untitled0() { buildMenu(0); }
void MainMenuBar::Untitled1() { buildMenu(1); }
void MainMenuBar::Untitled2() { buildMenu(2); }
void MainMenuBar::Untitled3() { buildMenu(3); }
void MainMenuBar::Untitled4() { buildMenu(4); }

void MainMenuBar::buildMenu(std::size_t position) {
  // at throws std::out_of_range for a position past the table's five menus, 0 to 4.
  const shell::MenuDefinition& definition = shell::mainMenuDefinitions().at(position);
  AddMenu(makeItem(definition.menu));
  for (const shell::MenuItemDefinition& itemDefinition : definition.items) {
    std::shared_ptr<crv::MenuItem> menu;
    // Each pass finds the menu just added by comparing names exactly; the first item with that
    // name wins.
    for (int index = 0; index < Count() && !menu; ++index) {
      if (Item(index)->Name() == definition.menu.name) menu = Item(index);
    }
    menu->AddMenu(makeItem(itemDefinition));
  }
}

std::shared_ptr<::MainMenuBar> shell::MainMenuBar() {
  auto& bar = storedBar();
  // When the constructor throws, bar stays null, so the next call builds afresh.
  if (!bar) bar = std::make_shared<::MainMenuBar>();
  return bar;
}

void shell::releaseMainMenuBar() { storedBar().reset(); }

namespace templateStrings {
std::string kFileClose(const std::string& language) {
  return Pelkit::localizedText(shell::kFileClose.key, shell::kFileClose.englishDefault, language);
}
std::string kEditPreferences(const std::string& language) {
  return Pelkit::localizedText(shell::kEditPreferences.key, shell::kEditPreferences.englishDefault, language);
}
std::string kEditSelectAll(const std::string& language) {
  return Pelkit::localizedText(shell::kEditSelectAll.key, shell::kEditSelectAll.englishDefault, language);
}
}  // namespace templateStrings

namespace FileTypeGroup1 {
namespace {
std::shared_ptr<const FileType> pText;
std::vector<std::shared_ptr<const FileType>> allTypes;
}  // namespace

std::shared_ptr<const FileType> Text() { return pText; }
const std::vector<std::shared_ptr<const FileType>>& pAllFileTypes() { return allTypes; }

void declareFileTypes() {
  // The guard makes repeated calls add a single entry; Text() stays null until the first call.
  if (pText) return;
  const shell::FileTypeDefinition& d = shell::textFileType();
  // FileTypeDefinition puts imported before conformsTo, so each field is named here rather than
  // the struct being copied whole.
  pText = std::make_shared<const FileType>(
      FileType{d.name, d.extensions, d.macType, d.macCreator, d.mimeType, d.conformsTo, d.identifier, d.imported});
  allTypes.push_back(pText);
}
}  // namespace FileTypeGroup1
