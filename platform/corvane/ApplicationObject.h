#pragma once
// The application object: start-up, the event loop, application events, the
// window list, the menu bar and the menu handlers registered by item name.
// There is one per process; subclasses bind the events in their constructor.

#include "objc/Ref.h"
#include "objc/Runtime.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace crv {

class MenuItem;
class Window;

struct VersionInfo {
  int majorVersion = 0, minorVersion = 0, bugVersion = 0;
  int nonReleaseVersion = 0;
  int stageCode = 3;  // 0 development, 1 alpha, 2 beta, 3 final
  std::string versionText;
  std::string copyright;
  std::string packageInfo;
};

class Application {
 public:
  // Registers the native classes every window is made of (see
  // NativeClasses.h), so that run-time extensions find them by name.
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application();

  // The one application object (none before construction or after destruction).
  static Application* current();

  // Events. A missing handler counts as "not handled" / false.
  std::function<void()> Open;
  std::function<void()> EnableMenuItems;
  std::function<bool(const std::exception_ptr&)> UnhandledException;  // true: handled
  std::function<bool()> CancelClose;                                  // true cancels quitting
  std::function<void()> Deactivate;
  std::function<void()> Activate;
  std::function<void()> AppearanceChanged;
  // Raised whenever the list of displays changes.
  std::function<void()> ScreensChanged;

  VersionInfo version;

  // Starts the native application (Mac-style menu bar at the top of the main
  // screen), installs the menu bar and raises Open, then runs the event loop
  // until Quit. Answers the process exit code; 1 with a one-line message on
  // standard error when there is no X display.
  int run();
  // The same start-up without entering the loop (tests drive the loop).
  // Throws when the native application cannot start.
  void start();
  bool started() const { return started_; }
  // Asks to quit: CancelClose may refuse; otherwise every window closes,
  // open alerts and menus are ended, and run() returns.
  void Quit();
  // True from a quit request until the quit is refused or run() returns.
  bool quitting() const { return quitting_; }

  // The open windows, frontmost first.
  int WindowCount() const;
  Window* WindowAt(int index) const;  // OutOfBoundsException outside 0..count-1
  std::vector<Window*> windows() const;

  std::shared_ptr<MenuItem> MenuBar() const { return menuBar_; }
  void setMenuBar(std::shared_ptr<MenuItem> bar);

  // Menu handlers by item name, matched without regard to case. A handler
  // answers true when it handled the choice.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HasMenuHandler(const std::string& itemName) const;
  // Runs the handler registered for the item's name; false when none or unhandled.
  bool HandleMenuName(const std::string& itemName);

  // NSApp, or nil before start().
  id native() const;
  objc::Handle Handle() const { return objc::handleOf(native()); }

  // Raised by the native side; public so that bridges and tests can signal
  // them the way the system does.
  void raiseAppearanceChanged();
  void raiseEnableMenuItems();
  bool raiseUnhandledException(const std::exception_ptr& error);

 private:
  friend class ApplicationNative;
  bool started_ = false;
  bool quitting_ = false;
  std::shared_ptr<MenuItem> menuBar_;
  std::map<std::string, std::function<bool()>> menuHandlers_;  // key: case-free name
  objc::Ref delegate_;  // the native application delegate
};

}  // namespace crv
