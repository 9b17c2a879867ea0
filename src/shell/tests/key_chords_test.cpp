// Key chords typed on the keyboard reach the menu items a Linux desktop's
// user expects, with Command on Ctrl, Option on Alt and Control on Super, and
// the menus show each shortcut as it is typed.
#include "BuildPaths.h"
#include "FileContents.h"
#include "XInput.h"
#include "RunLoopUntil.h"
#include "ShellTestSupport.h"
#include "corvane/MenuItem.h"
#include "corvane/WindowObject.h"
#include "macos/NativeXWindow.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using key_chords = shell::test::AppStartTest;

// Every item of the bar, below any depth, that can be chosen.
void forEachChoosable(const crv::MenuItem& menu, const std::function<void(crv::MenuItem&)>& visit) {
  for (int index = 0; index < menu.Count(); ++index) {
    const auto item = menu.Item(index);
    if (item->Count() > 0) {
      forEachChoosable(*item, visit);
    } else if (!item->IsSeparator()) {
      visit(*item);
    }
  }
}

// The shortcut a menu draws for the item.
std::string shownShortcut(const crv::MenuItem& item) {
  objc::AutoreleasePool pool;
  const objc::Ref cell = ns::MenuItemCell::make();
  ns::MenuItemCell(cell.get()).setMenuItem(ns::MenuItem(item.native()));
  return ns::MenuItemCell(cell.get()).keyEquivalentText();
}

bool hasKeyboardFocus(const crv::Window& window) {
  const macos::NativeXWindow target = macos::nativeXWindowOf(window.native());
  if (target.display == nullptr) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(target.display, &focus, &revert);
  return focus == target.window;
}

}  // namespace

TEST_F(key_chords, reach_the_menu_items_a_desktop_user_expects) {
  startApp();
  // A document in front with the keyboard focus, as the user's.
  crv::Window::Options options;
  options.title = "Notes";
  auto document = crv::makeWindow<crv::Window>(options);
  document->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return hasKeyboardFocus(*document); }, std::chrono::seconds(10)));

  std::vector<std::string> reached;
  forEachChoosable(*app_->MenuBar(), [&](crv::MenuItem& item) {
    item.Action = [&reached, name = item.Name()] {
      reached.push_back(name);
      return true;
    };
  });

  const struct {
    const char* chord;
    const char* item;  // none: the chord reaches nothing
    const char* shown;
  } cases[] = {
      {"ctrl+q", "FileQuit", "Ctrl+Q"},
      {"ctrl+w", "FileClose", "Ctrl+W"},
      {"ctrl+alt+w", "fileCloseAll", "Ctrl+Alt+W"},
      {"ctrl+comma", "EditPreferences", "Ctrl+,"},
      {"ctrl+x", "EditCut", "Ctrl+X"},
      {"ctrl+c", "EditCopy", "Ctrl+C"},
      {"ctrl+v", "EditPaste", "Ctrl+V"},
      {"ctrl+a", "EditSelectAll", "Ctrl+A"},
      {"ctrl+m", "WindowMinimize", "Ctrl+M"},
      {"ctrl+shift+m", "WindowZoom", "Ctrl+Shift+M"},
      {"ctrl+alt+shift+m", "windowCenter", "Ctrl+Alt+Shift+M"},
      {"super+ctrl+f", "viewFullScreen", "Super+Ctrl+F"},
      // Alt is Option: it swaps a menu's items and chooses nothing by itself.
      {"alt+q", nullptr, nullptr},
      {"alt+w", nullptr, nullptr},
      // Super is Control, not Command.
      {"super+q", nullptr, nullptr},
      {"super+w", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    reached.clear();
    skelby::test::pressKeys(c.chord);
    // A chord that reaches nothing is followed by one that reaches Undo: keys
    // arrive in order, so once Undo is reached the first chord has been seen.
    const char* expected = c.item;
    if (expected == nullptr) {
      skelby::test::pressKeys("ctrl+z");
      expected = "EditUndo";
    }
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return !reached.empty(); })) << c.chord;
    EXPECT_EQ(reached, std::vector<std::string>{expected}) << c.chord;
    if (c.shown != nullptr) {
      EXPECT_EQ(shownShortcut(*app_->MenuBar()->Child(c.item)), c.shown) << c.item;
    }
  }
  document->Close();
}

// Every key chord the README tells a user to type (Ctrl, Alt or Super with a
// key, written with "+" or "-") is a shortcut the menus show: the README
// names no chord that does nothing.
TEST_F(key_chords, the_readme_names_only_chords_the_menus_answer) {
  startApp();
  std::set<std::string> shown;
  forEachChoosable(*app_->MenuBar(), [&](crv::MenuItem& item) {
    if (std::string text = shownShortcut(item); !text.empty()) shown.insert(std::move(text));
  });
  ASSERT_TRUE(shown.contains("Ctrl+Q"));

  const std::string readme = skelby::test::contentOf(std::filesystem::path(skelby::build::sourceDir) / "README.md");
  ASSERT_FALSE(readme.empty()) << "README.md";
  const std::regex chord(R"(\b(?:Ctrl|Alt|Super)(?:[+-](?:Ctrl|Alt|Super|Shift))*[+-](?:[A-Z]\b|,))");
  int found = 0;
  for (auto match = std::sregex_iterator(readme.begin(), readme.end(), chord); match != std::sregex_iterator(); ++match) {
    std::string written = match->str();
    std::replace(written.begin(), written.end(), '-', '+');
    ++found;
    EXPECT_TRUE(shown.contains(written)) << match->str() << " is no menu's shortcut";
  }
  EXPECT_GT(found, 0);
}
