// The shared action and enabling handlers of the managed menu items: both
// read the item's name and work on the frontmost document window.

#include "AppInfo.h"
#include "ManagedMenuItems.h"
#include "NativeAccess.h"
#include "UserFacingTexts.h"

#include "corvane/ApplicationObject.h"
#include "corvane/StandardAboutPanel.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"
#include "objc/ns/Window.h"

namespace Pelkit {
namespace {

// The first document window of the current application, or null when there is no application
// object; the handlers below decide with it.
crv::Window* frontDocumentWindow() {
  const crv::Application* application = crv::Application::current();
  return application == nullptr ? nullptr : firstDocumentWindow(*application);
}

// No window yields nullopt, which is what managedItemAction and managedItemEnabling receive when
// no document window is in front.
std::optional<DocumentWindowState> stateOf(const crv::Window* window) {
  if (window == nullptr) return std::nullopt;
  return documentWindowState(*window);
}

void closeAllWindows() {
  crv::Application* application = crv::Application::current();
  if (application == nullptr) return;
  // From the last down, so the indices still to come stay valid.
  for (int index = application->WindowCount() - 1; index >= 0; --index) {
    if (index >= application->WindowCount()) continue;  // a close took others along
    if (crv::Window* window = application->WindowAt(index)) window->Close();
  }
}

void bringAllToFront() {
  // The autorelease pool drains the temporary objects made by either call when the block ends.
  objc::guarded([] {
    objc::AutoreleasePool pool;
    if (const ns::RunningApplication current = ns::RunningApplication::current()) {
      current.activate(ns::ApplicationActivateAllWindows);
      return;
    }
    // Without a running-application object: activate and raise every window.
    const ns::Application application(native::sharedApplication());
    application.activateIgnoringOtherApps(true);
    application.arrangeInFront();
  });
}

std::string bundleCopyright() {
  id value = ns::Bundle::main().objectForInfoDictionaryKey("NSHumanReadableCopyright");
  return objc::isKindOf(value, "NSString") ? objc::toString(value) : std::string();
}

}  // namespace

void showAboutPanel() {
  objc::guarded([] {
    objc::AutoreleasePool pool;
    const ns::MutableDictionary options = ns::MutableDictionary::make(3);
    options.setObject(objc::nsString(bundleCopyright()), "Copyright");
    const crv::Application* application = crv::Application::current();
    // With no application object, a default VersionInfo is used.
    const crv::VersionInfo version = application != nullptr ? application->version : crv::VersionInfo{};
    const std::string versionText =
        aboutVersionText(version.versionText, version.majorVersion, version.minorVersion, version.bugVersion);
    options.setObject(objc::nsString(infoArchitecture(ArchitectureName::Display) + " Version " + versionText),
                      "ApplicationVersion");
    crv::ensureStandardAboutPanel();  // the program's own panel, not GNUstep's information panel
    ns::Application(native::sharedApplication()).orderFrontStandardAboutPanel(options.get());
  });
}

// Decides the action from the item's name and the front window's state, carries it out, and
// returns false in every case.
bool managedMenuitemAction(crv::MenuItem& item) {
  crv::Window* window = frontDocumentWindow();
  switch (managedItemAction(item.Name(), stateOf(window))) {
    case ManagedAction::Minimize:
      window->Minimize();
      break;
    case ManagedAction::Center:
      objc::guarded([&] { ns::Window(window->native()).center(); });
      break;
    case ManagedAction::Zoom:
      window->Maximize();
      break;
    case ManagedAction::BringAllToFront:
      bringAllToFront();
      break;
    case ManagedAction::ToggleFullScreen:
      toggleFullScreen(*window);
      break;
    case ManagedAction::CloseAll:
      closeAllWindows();
      break;
    case ManagedAction::ShowAboutPanel:
      showAboutPanel();
      break;
    case ManagedAction::ShowHelp:
      // The native menu item is passed as the sender of showHelp.
      objc::guarded([&] { ns::Application(native::sharedApplication()).showHelp(item.native()); });
      break;
    case ManagedAction::None:
      break;
  }
  return false;
}

// Recomputes the item from its name and the front window's state; the caption switches between the
// full-screen Exit and Enter texts only when the decider gives one.
void managedMenuItemEnable(crv::MenuItem& item) {
  const ManagedItemEnabling enabling = managedItemEnabling(item.Name(), stateOf(frontDocumentWindow()));
  if (enabling.caption) {
    item.setText(*enabling.caption == FullScreenCaption::Exit ? kMenuCaptionViewFullScreenExit()
                                                              : kMenuCaptionViewFullScreenEnter());
  }
  // Only ever turns enabling on: an item the decider leaves off keeps whatever enabled state it
  // already had.
  if (enabling.enable) item.setEnabled(true);
}

}  // namespace Pelkit
