#pragma once
// The standard menu items the kit takes over (Close All, full screen, About,
// the application's help and the Window menu), known from then on by their
// names alone, and the shared handlers that act on those names.

#include "ManagedMenuDispatch.h"

#include "bridge/AppKit.h"
#include "corvane/ApplicationObject.h"
#include "corvane/MenuItem.h"
#include "corvane/WindowObject.h"

#include <memory>
#include <optional>
#include <vector>

namespace Pelkit {

// Every item a maker took over, in the order the makers ran; kept for the run.
const std::vector<std::shared_ptr<crv::MenuItem>>& managedMenuItems();
// The side in points of a menu image whose size is given as 0.
inline constexpr int menuitemIconSize = AppKit::kMenuItemIconSize;

// Makers: each names the item, captions it, sets its shortcut and enabling,
// attaches the shared handlers and records it. A missing item raises
// crv::NilObjectException.
void makeCloseAll(const std::shared_ptr<crv::MenuItem>& item);
void makeFullScreenMenuItem(const std::shared_ptr<crv::MenuItem>& item);
void makeAboutApplication(const std::shared_ptr<crv::MenuItem>& item);
void makeApplicationHelp(const std::shared_ptr<crv::MenuItem>& item);
// Fills the (empty) Window menu and hands it to the system, which lists the
// open windows below the last separator.
void makeWindowMenu(const std::shared_ptr<crv::MenuItem>& menu, WindowMenuItems items);

// The shared handlers: the action never reports the choice as handled.
bool managedMenuitemAction(crv::MenuItem& item);
void managedMenuItemEnable(crv::MenuItem& item);

// The frontmost window of document kind, or none.
crv::Window* firstDocumentWindow(const crv::Application& application);
bool isFullScreen(const crv::Window& window);
// Does nothing for a window that may not enter full screen.
void toggleFullScreen(crv::Window& window);
// The item's last child.
std::shared_ptr<crv::MenuItem> lastItem(const crv::MenuItem& item);

// What the handlers read of a window.
DocumentWindowState documentWindowState(const crv::Window& window);

// The About panel with the application's copyright and version.
void showAboutPanel();

}  // namespace Pelkit
