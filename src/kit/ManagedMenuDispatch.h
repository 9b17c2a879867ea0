#pragma once
// The names of the standard menu items the kit manages, and what the shared
// handlers do for each name. Pure: the caller reads the window's state and
// carries out the answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelkit {

namespace itemName {
inline constexpr std::string_view fileCloseAll = "fileCloseAll";
inline constexpr std::string_view viewFullScreen = "viewFullScreen";
inline constexpr std::string_view appAboutApp = "appAboutApp";
inline constexpr std::string_view helpApplicationHelp = "helpApplicationHelp";
inline constexpr std::string_view WindowMinimize = "WindowMinimize";
inline constexpr std::string_view WindowZoom = "WindowZoom";
inline constexpr std::string_view windowCenter = "windowCenter";
inline constexpr std::string_view WindowBringAllToFront = "WindowBringAllToFront";
inline constexpr std::string_view WindowMenu = "WindowMenu";
}  // namespace itemName

// Native window bits the handlers test.
inline constexpr std::uint64_t kFullScreenStyleMask = 0x4000;
inline constexpr std::uint64_t kFullScreenNotAllowedBehavior = 512;

bool styleMaskIsFullScreen(std::uint64_t styleMask);
bool collectionBehaviorAllowsFullScreen(std::uint64_t collectionBehavior);

// The first document window as the handlers see it.
struct DocumentWindowState {
  bool hasMinimizeButton = false;
  bool hasZoomButton = false;
  std::uint64_t styleMask = 0;
  std::uint64_t collectionBehavior = 0;
};

enum class FullScreenCaption { Enter, Exit };

struct ManagedItemEnabling {
  bool enable = false;
  std::optional<FullScreenCaption> caption;  // only for the full-screen item
};

// The enabling pass for one item; none as window means no document window.
ManagedItemEnabling managedItemEnabling(std::string_view name,
                                        const std::optional<DocumentWindowState>& window);

enum class ManagedAction {
  None,
  Minimize,
  Center,
  Zoom,
  BringAllToFront,
  ToggleFullScreen,
  CloseAll,
  ShowAboutPanel,
  ShowHelp,
};

// What choosing the item does now; none as window means no document window.
ManagedAction managedItemAction(std::string_view name, const std::optional<DocumentWindowState>& window);

// One entry of the Window menu: a localized caption, a name and a shortcut;
// a separator has the caption "-" and nothing else.
struct WindowMenuEntry {
  std::string caption;
  std::string name;
  std::string shortcut;
  bool isSeparator() const { return name.empty(); }
};

// Which items the Window menu gets above the window list: the standard ones
// (Minimize, Zoom, Center) and Bring All to Front, or that one alone.
enum class WindowMenuItems { BringAllToFrontOnly, Standard };
std::vector<WindowMenuEntry> windowMenuEntries(WindowMenuItems items);

// The About panel's version text: the application's own text when it has
// one, else major.minor with .bugfix only when that is not 0.
std::string aboutVersionText(std::string_view versionText, long major, long minor, long bug);

}  // namespace Pelkit
