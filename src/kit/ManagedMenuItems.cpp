/*
 * Turns framework menu items into managed ones. Each maker names and captions the item, attaches
 * closures that call the shared handlers, and records it in managedItems. That list holds the
 * strong references for the rest of the run. The closures capture weak pointers, so an item does
 * not keep itself alive through its own handler. The window helpers read the native style mask and
 * collection behaviour to build the state the dispatch functions decide on.
 */
#include "ManagedMenuItems.h"

#include "AppInfo.h"
#include "CrashReportText.h"
#include "base/Text.h"
#include "NativeFullScreen.h"
#include "UserFacingTexts.h"

#include "corvane/Exceptions.h"
#include "objc/ExceptionGuard.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Window.h"

namespace Pelkit {

namespace {

// Grows with each maker call and is never cleared, so calling a maker twice for one item records
// it twice.
std::vector<std::shared_ptr<crv::MenuItem>> managedItems;

void requireItem(const std::shared_ptr<crv::MenuItem>& item, const char* maker) {
  if (!item) throw crv::NilObjectException(std::string("Pelkit.") + maker + " was given no menu item");
}

// Shown in place of the item before it while Option is held.
void markAlternate(const crv::MenuItem& item) {
  objc::guarded([&] { ns::MenuItem(item.native()).setAlternate(true); });
}

void attachAction(const std::shared_ptr<crv::MenuItem>& item) {
  // An item that has already been destroyed reports the choice as not handled.
  item->Action = [weak = std::weak_ptr(item)] {
    if (auto self = weak.lock()) return managedMenuitemAction(*self);
    return false;
  };
}

void attachEnabling(const std::shared_ptr<crv::MenuItem>& item) {
  item->EnableMenu = [weak = std::weak_ptr(item)] {
    if (auto self = weak.lock()) managedMenuItemEnable(*self);
  };
}

}  // namespace

const std::vector<std::shared_ptr<crv::MenuItem>>& managedMenuItems() { return managedItems; }

void makeCloseAll(const std::shared_ptr<crv::MenuItem>& item) {
  requireItem(item, "makeCloseAll");
  item->setText(kMenuCaptionFileCloseAll());
  item->setName(std::string(itemName::fileCloseAll));
  item->setShortcut("option-command-W");
  item->setAutoEnabled(false);
  markAlternate(*item);
  attachAction(item);
  attachEnabling(item);
  managedItems.push_back(item);
}

void makeFullScreenMenuItem(const std::shared_ptr<crv::MenuItem>& item) {
  requireItem(item, "makeFullScreenMenuItem");
  ensureNativeFullScreen();
  item->setText(kMenuCaptionViewFullScreenEnter());
  item->setName(std::string(itemName::viewFullScreen));
  item->setShortcut("Ctrl-Cmd-F");
  item->setAutoEnabled(false);
  attachAction(item);
  attachEnabling(item);
  managedItems.push_back(item);
}

void makeAboutApplication(const std::shared_ptr<crv::MenuItem>& item) {
  requireItem(item, "makeAboutApplication");
  item->setName(std::string(itemName::appAboutApp));
  item->setText(base::replaceFirst(kMenuCaptionAppAboutAppname(), "<appName>", infoLocalizedAppName()));
  // About and Help stay auto-enabled and get no enabling handler; managedItemEnabling has no case
  // for their names.
  item->setAutoEnabled(true);
  managedItems.push_back(item);
  attachAction(item);
}

void makeApplicationHelp(const std::shared_ptr<crv::MenuItem>& item) {
  requireItem(item, "makeApplicationHelp");
  // This caption's placeholder is written "<appName/>", and only its first occurrence is replaced.
  item->setText(base::replaceFirst(kMenuCaptionAppNameHelp(), "<appName/>", infoLocalizedAppName()));
  item->setName(std::string(itemName::helpApplicationHelp));
  item->setAutoEnabled(true);
  attachAction(item);
  managedItems.push_back(item);
}

void makeWindowMenu(const std::shared_ptr<crv::MenuItem>& menu, WindowMenuItems items) {
  requireItem(menu, "makeWindowMenu");
  menu->setName(std::string(itemName::WindowMenu));
  menu->setText(kMenuCaptionWindowMenu());
  for (const WindowMenuEntry& entry : windowMenuEntries(items)) {
    auto item = crv::MenuItem::create(entry.caption);
    // Separators get the caption "-" only; they are added to the menu but are not recorded and get
    // no handlers.
    if (!entry.isSeparator()) {
      item->setName(entry.name);
      if (!entry.shortcut.empty()) item->setShortcut(entry.shortcut);
      item->setAutoEnabled(false);
      attachAction(item);
      attachEnabling(item);
      managedItems.push_back(item);
      // With the standard entries Center follows Zoom, so it takes Zoom's place while Option is
      // held.
      if (entry.name == itemName::windowCenter) markAlternate(*item);
    }
    menu->AddMenu(item);
  }
  objc::guarded([&] {
    ns::Application::shared().setWindowsMenu(menu->nativeSubmenu());
  });
}

crv::Window* firstDocumentWindow(const crv::Application& application) {
  const int count = application.WindowCount();
  // Windows are tried in the application's index order, and the first one of document kind wins.
  for (int index = 0; index < count; ++index) {
    crv::Window* window = application.WindowAt(index);
    if (window != nullptr && window->FrameType() == crv::Window::Kind::Document) return window;
  }
  return nullptr;
}

bool isFullScreen(const crv::Window& window) {
  return styleMaskIsFullScreen(ns::Window(window.native()).styleMask());
}

void toggleFullScreen(crv::Window& window) {
  const ns::Window native(window.native());
  // The behaviour is checked before ensureNativeFullScreen, so a window that may not enter full
  // screen causes no set-up at all.
  if (!collectionBehaviorAllowsFullScreen(native.collectionBehavior())) return;
  ensureNativeFullScreen();
  objc::guarded([&] { native.toggleFullScreen(); });
}

std::shared_ptr<crv::MenuItem> lastItem(const crv::MenuItem& item) { return item.Item(item.Count() - 1); }

DocumentWindowState documentWindowState(const crv::Window& window) {
  const ns::Window native(window.native());
  // The framework's maximize button is what the dispatch calls the zoom button.
  return {window.HasMinimizeButton(), window.HasMaximizeButton(), native.styleMask(), native.collectionBehavior()};
}

}  // namespace Pelkit
