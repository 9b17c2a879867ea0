#include "EventFailureRecovery.h"

#include "MenuTracking.h"
#include "SystemLog.h"
#include "TopLevelGuard.h"
#include "WindowList.h"
#include "WindowObject.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/TextField.h"
#include "objc/ns/TextView.h"
#include "objc/ns/Window.h"

#include <vector>

namespace crv {
namespace {

// Drawing is locked on at most a few views at a time (a view, the views it
// draws inside); past this many the stack is not the program's to unwind.
constexpr int kMostFocusedViews = 64;

void collectTextFields(id view, std::vector<id>& fields) {
  if (view == nil) return;
  const ns::View tree(view);
  if (tree.isKindOf("NSTextField")) fields.push_back(view);
  for (id subview : tree.subviews()) collectTextFields(subview, fields);
}

// An edit stands while the window's keyboard focus is its field editor and
// the editor serves the field.
bool editStands(const ns::TextField& field) {
  const id editor = field.currentEditor();
  return editor != nil && ns::TextView(editor).delegate() == field.get();
}

void restoreWindow(const Window& window) {
  const ns::Window native(window.native());
  const id content = window.contentView();
  std::vector<id> fields;
  collectTextFields(content, fields);
  const id focus = native.firstResponder();
  id enterAgain = nil;
  for (id view : fields) {
    const ns::TextField field(view);
    if (editStands(field)) continue;
    if (field.abortEditing() && focus == view) enterAgain = view;
  }
  const id now = native.firstResponder();
  const bool focusGone = now != nil && now != native.get() && ns::Object(now).isKindOf("NSView") &&
                         ns::View(now).window() != native.get();
  if (focusGone || enterAgain != nil) native.makeFirstResponder(content);
  if (enterAgain == nil) return;
  // Entered again as the user asked; should that fail the same way, the
  // window keeps its content as the focus.
  try {
    objc::guarded([&] { native.makeFirstResponder(enterAgain); });
  } catch (...) {
    ns::TextField(enterAgain).abortEditing();
    native.makeFirstResponder(content);
  }
}

void endLeftoverDrawing() {
  for (int unlocked = 0; unlocked < kMostFocusedViews; ++unlocked) {
    const ns::View focused = ns::View::focusView();
    if (!focused) return;
    focused.unlockFocus();
  }
}

}  // namespace

void restoreWindowsAfterFailure() noexcept {
  try {
    objc::guarded([] {
      objc::AutoreleasePool pool;
      forgetMenuTracking();
      endLeftoverDrawing();
      for (const Window* window : window_list::openWindows()) restoreWindow(*window);
    });
  } catch (...) {
    systemDebugLog("Restoring the windows after a failed event failed: " + objc::currentExceptionText());
  }
}

bool runNativeEventHandling(const std::function<void()>& nativeHandling) noexcept {
  return runGuarded([&] {
    try {
      nativeHandling();
    } catch (...) {
      restoreWindowsAfterFailure();
      throw;
    }
  });
}

}  // namespace crv
