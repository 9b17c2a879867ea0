#include "macos/PopUpMenuFrames.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Runtime.h"
#include "objc/ns/Button.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Window.h"

#include <cmath>

namespace macos {
namespace {

IMP originalHeightForItem = nullptr;
IMP originalAttach = nullptr;

// Whether the view draws the menu of a pull-down button.
bool drawsPullDown(id view) {
  const ns::Menu menu = ns::MenuView(view).menu();
  if (!menu) return false;
  const id cell = menu.owningPopUp();
  return cell != nil && ns::PopUpButtonCell(cell).pullsDown();
}

// A pull-down's face row is never drawn in its open menu: it takes no room.
double heightForItem(id self, SEL selector, objc::NSInteger index) {
  if (index == 0) {
    bool face = false;
    try {
      face = objc::guarded([&] { return drawsPullDown(self); });
    } catch (...) {
      face = false;
    }
    if (face) return 0;
  }
  return objc::functionCast<double (*)(id, SEL, objc::NSInteger)>(originalHeightForItem)(self, selector, index);
}

// The window takes the height of the rows the view holds. A menu that opens
// above its button keeps its bottom edge, against the button's top; any
// other keeps its top edge, where GNUstep put its first row.
void fitWindowToRows(id self, const base::DoubleRect& button) {
  const ns::MenuView view(self);
  if (view.isHorizontal()) return;
  const ns::Window window(view.window());
  if (!window) return;
  base::DoubleRect frame = window.frame();
  const double rows = view.frame().height();
  if (std::fabs(frame.height() - rows) < 0.5) return;
  const bool opensAbove = frame.y() >= button.y() + button.height() - 0.5;
  if (!opensAbove) frame.origin.y += frame.height() - rows;
  frame.size.height = rows;
  window.setFrame(frame, false);
}

void setWindowFrameForAttaching(id self, SEL selector, objc::NSRect screenRect, id screen, objc::NSUInteger edge,
                                objc::NSInteger selectedItem) {
  objc::functionCast<void (*)(id, SEL, objc::NSRect, id, objc::NSUInteger, objc::NSInteger)>(originalAttach)(
      self, selector, screenRect, screen, edge, selectedItem);
  objc::runGuarded("pop-up menu frames: fitting the window to its rows",
                   [&] { objc::guarded([&] { fitWindowToRows(self, objc::fromNative(screenRect)); }); });
}

}  // namespace

void installPopUpMenuFrames() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class view = objc::classNamed("NSMenuView");
  if (view == Nil) return;
  originalHeightForItem = objc::replaceMethodKeepingTypes(view, "heightForItem:", &heightForItem);
  originalAttach = objc::replaceMethodKeepingTypes(
      view, "setWindowFrameForAttachingToRect:onScreen:preferredEdge:popUpSelectedItem:", &setWindowFrameForAttaching);
}

}  // namespace macos
