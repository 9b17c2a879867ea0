/*
 * Tests the pure decisions behind the kit's managed menu items. From an item's name and an
 * optional snapshot of the first document window, managedItemEnabling tells whether the item is
 * enabled and which full-screen caption it shows, and managedItemAction tells which action
 * choosing it runs. Names match only in their exact case, since "windowminimize" and
 * "FileCloseAll" get nothing. The Window menu's entries, the about version text and the style-mask
 * and collection-behaviour tests are checked on their own.
 */
#include "kit/ManagedMenuDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pelkit::DocumentWindowState;
using Pelkit::FullScreenCaption;
using Pelkit::ManagedAction;

// kNoButtons clears the first two flags, and with them Minimize and Zoom. kFullScreen carries the
// 0x4000 bit that full_screen_bits shows styleMaskIsFullScreen accepting, and kNoFullScreen adds
// 512 to the 128 that collectionBehaviorAllowsFullScreen accepts, which makes it refuse full
// screen.
const DocumentWindowState kPlainWindow{true, true, 0, 0};
const DocumentWindowState kNoButtons{false, false, 0, 0};
const DocumentWindowState kFullScreen{true, true, 0x4000 | 0x1, 0};
const DocumentWindowState kNoFullScreen{true, true, 0x4000, 512 + 128};

TEST(managed_menu_dispatch, enabling_by_name) {
  struct Case {
    const char* name;
    std::optional<DocumentWindowState> window;
    bool enabled;
  };
  // Bring All to Front, Close All and Center need a window but no buttons; About and wrongly cased
  // names are never enabled here.
  const std::vector<Case> cases = {
      {"WindowMinimize", kPlainWindow, true},     {"WindowMinimize", kNoButtons, false},
      {"WindowZoom", kPlainWindow, true},         {"WindowZoom", kNoButtons, false},
      {"WindowBringAllToFront", kNoButtons, true}, {"fileCloseAll", kNoButtons, true},
      {"windowCenter", kNoButtons, true},         {"viewFullScreen", kPlainWindow, true},
      {"viewFullScreen", kNoFullScreen, false},   {"appAboutApp", kPlainWindow, false},
      {"windowminimize", kPlainWindow, false},    {"WindowMenu", kPlainWindow, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pelkit::managedItemEnabling(c.name, c.window).enable, c.enabled) << c.name;
  }
  // Without a document window nothing is enabled and no caption is chosen.
  for (const char* name : {"WindowMinimize", "WindowZoom", "WindowBringAllToFront", "fileCloseAll",
                           "windowCenter", "viewFullScreen"}) {
    // A null window disables even the items that need no buttons.
    const auto enabling = Pelkit::managedItemEnabling(name, std::nullopt);
    EXPECT_FALSE(enabling.enable) << name;
    EXPECT_FALSE(enabling.caption) << name;
  }
}

TEST(managed_menu_dispatch, full_screen_caption_follows_the_window_even_when_disabled) {
  // The caption follows the mask alone: kNoFullScreen also carries 0x4000, so it reads Exit while
  // disabled. Items other than viewFullScreen get no caption.
  EXPECT_EQ(Pelkit::managedItemEnabling("viewFullScreen", kPlainWindow).caption, FullScreenCaption::Enter);
  EXPECT_EQ(Pelkit::managedItemEnabling("viewFullScreen", kFullScreen).caption, FullScreenCaption::Exit);
  const auto disabled = Pelkit::managedItemEnabling("viewFullScreen", kNoFullScreen);
  EXPECT_FALSE(disabled.enable);
  EXPECT_EQ(disabled.caption, FullScreenCaption::Exit);
  EXPECT_FALSE(Pelkit::managedItemEnabling("WindowZoom", kFullScreen).caption);
}

TEST(managed_menu_dispatch, action_by_name) {
  struct Case {
    const char* name;
    std::optional<DocumentWindowState> window;
    ManagedAction action;
  };
  // Center acts on a window without buttons, but not without a window. BringAllToFront, CloseAll,
  // About and Help act with no window at all.
  const std::vector<Case> cases = {
      {"WindowMinimize", kPlainWindow, ManagedAction::Minimize},
      {"WindowMinimize", kNoButtons, ManagedAction::None},
      {"WindowMinimize", std::nullopt, ManagedAction::None},
      {"windowCenter", kNoButtons, ManagedAction::Center},
      {"windowCenter", std::nullopt, ManagedAction::None},
      {"WindowZoom", kPlainWindow, ManagedAction::Zoom},
      {"WindowZoom", kNoButtons, ManagedAction::None},
      {"WindowBringAllToFront", std::nullopt, ManagedAction::BringAllToFront},
      {"viewFullScreen", kPlainWindow, ManagedAction::ToggleFullScreen},
      {"viewFullScreen", std::nullopt, ManagedAction::None},
      {"fileCloseAll", std::nullopt, ManagedAction::CloseAll},
      {"appAboutApp", std::nullopt, ManagedAction::ShowAboutPanel},
      {"helpApplicationHelp", std::nullopt, ManagedAction::ShowHelp},
      {"FileCloseAll", kPlainWindow, ManagedAction::None},
      {"", kPlainWindow, ManagedAction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(Pelkit::managedItemAction(c.name, c.window), c.action) << c.name;
}

TEST(managed_menu_dispatch, window_menu_entries) {
  using Pelkit::WindowMenuItems;
  // A separator is reduced to its caption "-"; any other entry becomes caption|name|shortcut.
  auto names = [](WindowMenuItems items) {
    std::vector<std::string> result;
    for (const auto& entry : Pelkit::windowMenuEntries(items)) {
      result.push_back(entry.isSeparator() ? entry.caption : entry.caption + "|" + entry.name + "|" + entry.shortcut);
    }
    return result;
  };
  // Standard gives the three window commands, a separator, Bring All to Front with no shortcut,
  // then two trailing separators; BringAllToFrontOnly keeps only that tail.
  EXPECT_EQ(names(WindowMenuItems::Standard), (std::vector<std::string>{"Minimize|WindowMinimize|command-M",
                                                   "Zoom|WindowZoom|command-shift-M",
                                                   "Center|windowCenter|alt-shift-command-M", "-",
                                                   "Bring All to Front|WindowBringAllToFront|", "-", "-"}));
  EXPECT_EQ(names(WindowMenuItems::BringAllToFrontOnly), (std::vector<std::string>{"Bring All to Front|WindowBringAllToFront|", "-", "-"}));
}

TEST(managed_menu_dispatch, about_version_text) {
  // Empty or whitespace-only text falls back to major.minor, with .patch added only when it is
  // non-zero; any other text is returned as given, spaces kept.
  EXPECT_EQ(Pelkit::aboutVersionText("", 2, 5, 0), "2.5");
  EXPECT_EQ(Pelkit::aboutVersionText("  \t", 2, 5, 3), "2.5.3");
  EXPECT_EQ(Pelkit::aboutVersionText(" 1.0b ", 2, 5, 3), " 1.0b ");
}

TEST(managed_menu_dispatch, full_screen_bits) {
  EXPECT_TRUE(Pelkit::styleMaskIsFullScreen(0x4000 | 0x0F));
  // 0x3FFF sets every bit below 0x4000 and is still not full screen, so only that bit counts.
  EXPECT_FALSE(Pelkit::styleMaskIsFullScreen(0x3FFF));
  EXPECT_FALSE(Pelkit::collectionBehaviorAllowsFullScreen(512 + 128));
  EXPECT_TRUE(Pelkit::collectionBehaviorAllowsFullScreen(128));
}

}  // namespace
