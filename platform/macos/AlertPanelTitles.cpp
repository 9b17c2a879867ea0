/*
 * Replaces GNUstep's GSAlertPanel setTitleBar:icon:title:message: with a version that changes only
 * the title bar text and then calls the original. The text used is the title of the innermost live
 * AlertPanelTitle or, when that is empty, the bundle's application name. AlertPanelTitle swaps its
 * title into the shared requestedTitle and puts the previous one back when destroyed, so scopes
 * nest.
 */
#include "macos/AlertPanelTitles.h"

#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"

#include <utility>

namespace macos {
namespace {

// Stays null until installAlertPanelTitles finds the class.
IMP originalSetTitleBar = nullptr;
std::string& requestedTitle() {
  static std::string title;
  return title;
}

void setTitleBar(id self, SEL selector, id titleBar, id icon, id title, id message) {
  id shown = titleBar;
  try {
    objc::guarded([&] {
      // If both the requested title and the application name are empty, the panel keeps the title
      // bar it was given.
      const std::string wanted = requestedTitle().empty() ? applicationName() : requestedTitle();
      if (!wanted.empty()) shown = objc::nsString(wanted);
    });
  } catch (...) {
    shown = titleBar;  // GNUstep's own title rather than none
  }
  objc::functionCast<void (*)(id, SEL, id, id, id, id)>(originalSetTitleBar)(self, selector, shown, icon, title,
                                                                             message);
}

}  // namespace

std::string applicationName() {
  objc::AutoreleasePool pool;
  const ns::Dictionary info = ns::Bundle::main().localizedInfoDictionary();
  // Keys are tried in this order and the first non-empty one wins; the process name is used only
  // when none has a value.
  for (const char* key : {"ApplicationName", "CFBundleDisplayName", "CFBundleName"}) {
    const std::string name = objc::toString(info.objectForKey(key));
    if (!name.empty()) return name;
  }
  return ns::ProcessInfo::current().processName();
}

// With "Export" live, an inner AlertPanelTitle("Save") stores "Export" and restores it on
// destruction.
AlertPanelTitle::AlertPanelTitle(std::string title) : previous_(std::exchange(requestedTitle(), std::move(title))) {}
AlertPanelTitle::~AlertPanelTitle() { requestedTitle() = std::move(previous_); }

void installAlertPanelTitles() {
  // A second call returns at once, even when the first found no GSAlertPanel.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class panel = objc::classNamed("GSAlertPanel");
  if (panel == Nil) return;
  originalSetTitleBar = objc::replaceMethodKeepingTypes(panel, "setTitleBar:icon:title:message:", &setTitleBar);
}

}  // namespace macos
