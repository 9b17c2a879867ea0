#include "Application.h"

#include "DecorationOffsets.h"

#include "Exceptions.h"
#include "MenuItem.h"
#include "MenuNames.h"
#include "ModalEnding.h"
#include "NativeClasses.h"
#include "MouseSettings.h"
#include "QuitSignals.h"
#include "SystemLog.h"
#include "TopLevelGuard.h"
#include "ViewTree.h"
#include "Window.h"
#include "WindowList.h"
#include "macos/UserDefaultsPersistence.h"
#include "macos/AlertPanelTitles.h"
#include "macos/MenuAppearance.h"
#include "macos/ModifierKeys.h"
#include "macos/ForeignDragPasteboard.h"
#include "macos/XEventWake.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Geometry.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"

#include <cstdio>

namespace crv {
namespace {

Application* theApplication = nullptr;

constexpr unsigned long kNSTerminateCancel = 0;
constexpr unsigned long kNSApplicationDefined = 15;

// GNUstep reads its menu style from the defaults when NSApp starts: a
// Mac-style bar at the top of the main screen, set in the argument domain so
// that nothing the user stored overrides it.
void chooseMacStyleMenu() {
  id defaults = objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults");
  id domainName = objc::nsString("NSArgumentDomain");
  id current = objc::send<id, id>(defaults, "volatileDomainForName:", domainName);
  id domain = current != nil ? objc::send(current, "mutableCopy")
                             : objc::allocInit("NSMutableDictionary");
  objc::Ref owned = objc::Ref::adopt(domain);
  objc::send<void, id, id>(domain, "setObject:forKey:", objc::nsString("NSMacintoshInterfaceStyle"),
                           objc::nsString("NSMenuInterfaceStyle"));
  if (current != nil) objc::send<void, id>(defaults, "removeVolatileDomainForName:", domainName);
  objc::send<void, id, id>(defaults, "setVolatileDomain:forName:", domain, domainName);
}

void wakeEventLoop(id app) {
  id event = objc::send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, short, long, long>(
      objc::classObject("NSEvent"),
      "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:data2:",
      kNSApplicationDefined, objc::NSPoint{}, 0UL, 0.0, 0L, nil, short{0}, 0L, 0L);
  objc::send<void, id, BOOL>(app, "postEvent:atStart:", event, NO);
}

}  // namespace

// The native application delegate: forwards the system's application events.
class ApplicationNative {
 public:
  static id makeDelegate() {
    Class cls = objc::ClassBuilder("CRVApplicationDelegate", "NSObject")
                    .method("applicationShouldTerminate:", &shouldTerminate)
                    .method("applicationDidResignActive:", &didResignActive)
                    .method("applicationDidBecomeActive:", &didBecomeActive)
                    .method("applicationDidChangeScreenParameters:", &screensChanged)
                    .method("themeDidActivate:", &themeChanged)
                    .build();
    return objc::send(objc::send(reinterpret_cast<id>(cls), "alloc"), "init");
  }

 private:
  static unsigned long shouldTerminate(id, SEL, id) {
    if (Application* app = Application::current()) runGuarded([&] { app->Quit(); });
    // Quitting is ours: the event loop returns from run() instead of exit().
    return kNSTerminateCancel;
  }
  static void didResignActive(id, SEL, id) { raise(&Application::Deactivate); }
  static void didBecomeActive(id, SEL, id) { raise(&Application::Activate); }
  static void screensChanged(id, SEL, id) { raise(&Application::ScreensChanged); }
  static void themeChanged(id, SEL, id) {
    if (Application* app = Application::current()) app->raiseAppearanceChanged();
  }
  static void raise(std::function<void()> Application::*event) {
    Application* app = Application::current();
    if (app && app->*event) runGuarded([&] { (app->*event)(); });
  }
};

Application::Application() {
  if (theApplication != nullptr) throw std::logic_error("there is already an application object");
  theApplication = this;
  registerNativeClasses();
}

Application::~Application() {
  if (delegate_) {
    id center = objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter");
    objc::send<void, id>(center, "removeObserver:", delegate_.get());
    objc::send<void, id>(native(), "setDelegate:", nil);
  }
  if (theApplication == this) theApplication = nullptr;
}

Application* Application::current() { return theApplication; }

id Application::native() const {
  return started_ ? objc::send(objc::classObject("NSApplication"), "sharedApplication") : nil;
}

void Application::start() {
  if (started_) return;
  objc::AutoreleasePool pool;
  objc::guarded([&] {
    macos::writeUserDefaultsPromptly();
    chooseMacStyleMenu();
    macos::installModifierKeys();
    macos::installMenuAppearance();
    macos::installAlertPanelTitles();
    id app = nil;
    {
      const UndecoratedWindowOffsets offsets;  // read by GNUstep while it connects
      app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
    }
    macos::preloadMenuStateImages();
    macos::installXEventWake();
    macos::installForeignDragPasteboard();
    delegate_ = objc::Ref::adopt(ApplicationNative::makeDelegate());
    objc::send<void, id>(app, "setDelegate:", delegate_.get());
    id center = objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter");
    objc::send<void, id, SEL, id, id>(center, "addObserver:selector:name:object:", delegate_.get(),
                                      objc::sel("themeDidActivate:"),
                                      objc::nsString("GSThemeDidActivateNotification"), nil);
    // GNUstep does not sign the delegate up for display changes by itself.
    objc::send<void, id, SEL, id, id>(center, "addObserver:selector:name:object:", delegate_.get(),
                                      objc::sel("applicationDidChangeScreenParameters:"),
                                      objc::nsString("NSApplicationDidChangeScreenParametersNotification"), nil);
    started_ = true;
    if (menuBar_) menuBar_->installAsMainMenu();
    objc::send<void>(app, "finishLaunching");
    readMouseSettingsEarly();
  });
  // Watched before Open runs: a failure there shows an alert, and a request
  // to quit ends it.
  watchQuitSignals([this] { Quit(); });
  if (Open) runGuarded(Open);
}

int Application::run() {
  try {
    start();
  } catch (const objc::ObjcException& e) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "Skelby cannot start: %s (DISPLAY=%s)\n", e.reason().c_str(),
                 display ? display : "not set");
    return 1;
  }
  const ns::Application app(native());
  while (!quitting_) {
    runGuarded([&] {
      objc::AutoreleasePool pool;
      if (id event = app.nextEvent(ns::Date::distantFuture().get(), "NSDefaultRunLoopMode", true)) app.sendEvent(event);
      app.updateWindows();
    });
  }
  quitting_ = false;
  window_list::releaseAll();
  // Whatever the road to the quit, the settings are on disk before it ends.
  macos::writeUserDefaultsNow();
  return 0;
}

void Application::Quit() {
  // From here on no alert waits for the user (see MessageDialog), not even
  // one raised while the application is asked whether it may quit.
  quitting_ = true;
  if (CancelClose && CancelClose()) {
    quitting_ = false;
    return;
  }
  // Close from the front; a window whose CancelClose refuses stays open but
  // does not stop the application from quitting.
  for (Window* window : window_list::openWindows()) window->closeWindow(Window::CloseCause::ApplicationQuitting);
  if (!started_) return;
  // An open alert or menu holds the loop in a loop of its own.
  endModalSessionsAndMenuTracking();
  wakeEventLoop(native());
}

int Application::WindowCount() const { return static_cast<int>(window_list::openWindows().size()); }

Window* Application::WindowAt(int index) const {
  auto windows = window_list::openWindows();
  if (index < 0 || index >= static_cast<int>(windows.size())) {
    throw OutOfBoundsException("Application.WindowAt: index " + std::to_string(index) + " outside 0.." +
                               std::to_string(int(windows.size()) - 1));
  }
  return windows[static_cast<std::size_t>(index)];
}

std::vector<Window*> Application::windows() const { return window_list::openWindows(); }

void Application::setMenuBar(std::shared_ptr<MenuItem> bar) {
  menuBar_ = std::move(bar);
  if (started_ && menuBar_) menuBar_->installAsMainMenu();
}

void Application::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_[menuNameKey(itemName)] = std::move(handler);
}

bool Application::HasMenuHandler(const std::string& itemName) const {
  return menuHandlers_.count(menuNameKey(itemName)) != 0;
}

bool Application::HandleMenuName(const std::string& itemName) {
  auto found = menuHandlers_.find(menuNameKey(itemName));
  if (found == menuHandlers_.end() || !found->second) return false;
  auto handler = found->second;  // the handler may replace itself
  return handler();
}

void Application::raiseAppearanceChanged() {
  // Views hear that their effective appearance changed, as on the home
  // platform, before the application's handler redraws them.
  if (started_) runGuarded([] { sendToEveryWindowsViews("viewDidChangeEffectiveAppearance"); });
  if (AppearanceChanged) runGuarded(AppearanceChanged);
}

void Application::raiseEnableMenuItems() {
  if (EnableMenuItems) runGuarded(EnableMenuItems);
}

bool Application::raiseUnhandledException(const std::exception_ptr& error) {
  if (UnhandledException) {
    try {
      return UnhandledException(error);
    } catch (...) {
      systemDebugLog("Application.UnhandledException raised " + exceptionTypeName(std::current_exception()) +
                     ": " + exceptionMessage(std::current_exception()));
      return false;
    }
  }
  systemDebugLog("Unhandled exception " + exceptionTypeName(error) + ": " + exceptionMessage(error));
  return false;
}

}  // namespace crv
