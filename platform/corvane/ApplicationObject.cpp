#include "ApplicationObject.h"

#include "DecorationOffsets.h"
#include "EventFailureRecovery.h"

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
#include "WindowObject.h"
#include "WindowList.h"
#include "macos/UserDefaultsPersistence.h"
#include "macos/AlertPanelTitles.h"
#include "macos/MenuAppearance.h"
#include "macos/MenuWindows.h"
#include "macos/PopUpMenuFrames.h"
#include "macos/KeyboardAfterClose.h"
#include "macos/WindowClassName.h"
#include "macos/ModifierKeys.h"
#include "macos/LaunchXConnection.h"
#include "macos/WindowManagerMinimizing.h"
#include "macos/WindowSlide.h"
#include "macos/KeyboardOnClick.h"
#include "macos/ForeignDragPasteboard.h"
#include "macos/PasteboardDeadline.h"
#include "macos/SelectionPasteboard.h"
#include "macos/XEventWake.h"
#include "macos/XKeyEvents.h"
#include "macos/BackgroundWindows.h"
#include "macos/OrderedWindows.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <cstdio>

namespace crv {
namespace {

// Window managers frame a new window within a few hundred milliseconds; one
// that frames none for 2 s leaves the measuring to GNUstep. A busy one frames
// the fifteen test windows one after the other (fluxbox on two busy cores:
// one every 150 to 350 ms, the last after 3 s) and is waited for while it
// keeps framing, up to 10 s: GNUstep's own measuring takes it 15 s.
constexpr DecorationMeasureLimits kDecorationMeasureLimits{std::chrono::seconds(2), std::chrono::seconds(10)};

Application* theApplication = nullptr;

constexpr unsigned long kNSTerminateCancel = 0;

// GNUstep reads its menu style from the defaults when NSApp starts: a
// Mac-style bar at the top of the main screen, set in the argument domain so
// that nothing the user stored overrides it.
void chooseMacStyleMenu() {
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  constexpr std::string_view kDomainName = "NSArgumentDomain";
  const ns::Dictionary current = defaults.volatileDomain(kDomainName);
  objc::Ref owned = current ? current.mutableCopy() : objc::Ref::adopt(objc::allocInit("NSMutableDictionary"));
  ns::MutableDictionary(owned.get())
      .setObject(ns::String::make("NSMacintoshInterfaceStyle").get(), "NSMenuInterfaceStyle");
  if (current) defaults.removeVolatileDomain(kDomainName);
  defaults.setVolatileDomain(owned.get(), kDomainName);
}

void wakeEventLoop(ns::Application app) { app.postEvent(ns::Event::applicationDefined().get(), false); }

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
    return objc::allocInit(cls);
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
  // The controls' classes wait for their first control: building a subclass
  // of a table or text view sets up GNUstep's class, which a launch that
  // draws a window of none of them would pay for before its first paint.
  registerWindowClasses();
}

Application::~Application() {
  // Its windows go with it, quietly: their event handlers may hold what was
  // made after the application and is gone already.
  window_list::releaseAll();
  if (delegate_) {
    ns::NotificationCenter::defaultCenter().removeObserver(delegate_.get());
    ns::Application(native()).setDelegate(nil);
  }
  if (theApplication == this) theApplication = nullptr;
}

Application* Application::current() { return theApplication; }

id Application::native() const {
  return started_ ? ns::Application::shared().get() : nil;
}

void Application::start() {
  if (started_) return;
  objc::AutoreleasePool pool;
  objc::guarded([&] {
    macos::writeUserDefaultsPromptly();
    chooseMacStyleMenu();
    macos::installModifierKeys();
    macos::installMenuAppearance();
    macos::installMenuWindows();
    macos::installPopUpMenuFrames();
    macos::installKeyboardAfterClose();
    macos::installAlertPanelTitles();
    macos::installSelectionPasteboard();
    macos::boundPasteboardServerAnswers();
    macos::installBlockingWindowSlides();
    macos::installKeyboardOnClick();
    // Read by GNUstep while it connects.
    ::_XDisplay* const launchX = macos::launchXConnection();
    macos::letWindowManagerMinimize(launchX);
    macos::installMiniWindowPlacement();
    ns::Application app;
    {
      publishMeasuredDecorationOffsets(launchX, kDecorationMeasureLimits);
      const UndecoratedWindowOffsets offsets(launchX);
      app = ns::Application::shared();
    }
    macos::classWindowsAfterTheProgram();
    macos::preloadMenuImages();
    macos::installXEventWake();
    macos::installXKeyEvents();
    macos::installBackgroundWindows();
    macos::installOrderedWindows();
    macos::installForeignDragPasteboard();
    delegate_ = objc::Ref::adopt(ApplicationNative::makeDelegate());
    app.setDelegate(delegate_.get());
    const ns::NotificationCenter center = ns::NotificationCenter::defaultCenter();
    center.addObserver(delegate_.get(), objc::sel("themeDidActivate:"), "GSThemeDidActivateNotification", nil);
    // GNUstep does not sign the delegate up for display changes by itself.
    center.addObserver(delegate_.get(), objc::sel("applicationDidChangeScreenParameters:"),
                       "NSApplicationDidChangeScreenParametersNotification", nil);
    started_ = true;
    if (menuBar_) menuBar_->installAsMainMenu();
    app.finishLaunching();
    readMouseSettingsEarly();
  });
  // Watched before Open runs: a failure there shows an alert, and a request
  // to quit ends it.
  watchQuitSignals([this] {
    Quit();
    return quitting();
  });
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
    runNativeEventHandling([&] {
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
  wakeEventLoop(ns::Application(native()));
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
