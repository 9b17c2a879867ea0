// The shared action and enabling handlers of the managed menu items: both
// read the item's name and work on the frontmost document window.

#include "AppInfo.h"
#include "ManagedMenuItems.h"
#include "NativeAccess.h"
#include "UserFacingTexts.h"

#include "corvane/Application.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

namespace Pelkit {
namespace {

constexpr unsigned long kActivateAllWindows = 1;

crv::Window* frontDocumentWindow() {
  const crv::Application* application = crv::Application::current();
  return application == nullptr ? nullptr : firstDocumentWindow(*application);
}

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
  objc::guarded([] {
    objc::AutoreleasePool pool;
    id current = objc::send(objc::classObject("NSRunningApplication"), "currentApplication");
    if (current != nil) {
      objc::send<signed char, unsigned long>(current, "activateWithOptions:", kActivateAllWindows);
      return;
    }
    // Without a running-application object: activate and raise every window.
    id application = native::sharedApplication();
    objc::send<void, signed char>(application, "activateIgnoringOtherApps:", YES);
    objc::send<void, id>(application, "arrangeInFront:", nil);
  });
}

std::string bundleCopyright() {
  id value = objc::send<id, id>(native::mainBundle(), "objectForInfoDictionaryKey:",
                                objc::nsString("NSHumanReadableCopyright"));
  return objc::isKindOf(value, "NSString") ? objc::toString(value) : std::string();
}

}  // namespace

void showAboutPanel() {
  objc::guarded([] {
    objc::AutoreleasePool pool;
    id options = objc::send<id, unsigned long>(objc::classObject("NSMutableDictionary"), "dictionaryWithCapacity:", 1UL);
    objc::send<void, id, id>(options, "setValue:forKey:", objc::nsString(bundleCopyright()),
                             objc::nsString("Copyright"));
    const crv::Application* application = crv::Application::current();
    const crv::VersionInfo version = application != nullptr ? application->version : crv::VersionInfo{};
    const std::string versionText =
        aboutVersionText(version.versionText, version.majorVersion, version.minorVersion, version.bugVersion);
    objc::send<void, id, id>(options, "setValue:forKey:",
                             objc::nsString(infoArchitecture(ArchitectureName::Display) + " Version " + versionText),
                             objc::nsString("ApplicationVersion"));
    objc::send<void, id>(native::sharedApplication(), "orderFrontStandardAboutPanelWithOptions:", options);
  });
}

bool managedMenuitemAction(crv::MenuItem& item) {
  crv::Window* window = frontDocumentWindow();
  switch (managedItemAction(item.Name(), stateOf(window))) {
    case ManagedAction::Minimize:
      window->Minimize();
      break;
    case ManagedAction::Center:
      objc::guarded([&] { objc::send<void>(window->native(), "center"); });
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
      objc::guarded([&] { objc::send<void, id>(native::sharedApplication(), "showHelp:", item.native()); });
      break;
    case ManagedAction::None:
      break;
  }
  return false;
}

void managedMenuItemEnable(crv::MenuItem& item) {
  const ManagedItemEnabling enabling = managedItemEnabling(item.Name(), stateOf(frontDocumentWindow()));
  if (enabling.caption) {
    item.setText(*enabling.caption == FullScreenCaption::Exit ? kMenuCaptionViewFullScreenExit()
                                                              : kMenuCaptionViewFullScreenEnter());
  }
  if (enabling.enable) item.setEnabled(true);
}

}  // namespace Pelkit
