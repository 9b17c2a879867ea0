// Sheets: a window shown over the top of another, which takes no input while
// the sheet is up.

#include "Exceptions.h"
#include "TopLevelGuard.h"
#include "WindowObject.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"
#include "macos/NativeXWindow.h"

#include <algorithm>

namespace crv {
namespace {

// How far a window's frame reaches beyond its content on each side: the
// decoration a window manager draws around it (none without one).
struct Decoration {
  int left = 0, right = 0, top = 0, bottom = 0;
};

Decoration decorationOf(id nativeWindow) {
  const ns::Window window(nativeWindow);
  const base::DoubleRect frame = window.frame();  // bottom-left coordinates
  const base::DoubleRect content = window.contentRectForFrameRect(frame);
  return {static_cast<int>(content.x() - frame.x()), static_cast<int>(frame.maxX() - content.maxX()),
          static_cast<int>(frame.maxY() - content.maxY()), static_cast<int>(content.y() - frame.y())};
}

// The sheet's content: its frame, decoration included, hangs from the top of
// the parent's content, centred on it, and covers that content as far as the
// sheet's own size limits let it, so that no control of the parent is left
// half covered beside it and nothing of the sheet sticks out.
base::IntRect sheetPlace(const base::IntRect& parent, const Decoration& d, base::IntSize minimum,
                         base::IntSize maximum) {
  const int width = std::clamp(parent.width() - d.left - d.right, minimum.width, std::max(minimum.width, maximum.width));
  const int height =
      std::clamp(parent.height() - d.top - d.bottom, minimum.height, std::max(minimum.height, maximum.height));
  const int outerWidth = width + d.left + d.right;
  return {parent.x() + (parent.width() - outerWidth) / 2 + d.left, parent.y() + d.top, width, height};
}

}  // namespace

void Window::ShowWithin(Window& parent, int /*facing*/) {
  if (&parent == this) throw InvalidArgumentException("Window.ShowWithin: a window cannot be its own sheet");
  if (parent.closed_ || closed_) throw NilObjectException("Window.ShowWithin: the window or its parent is closed");
  auto parentRef = std::static_pointer_cast<Window>(parent.shared_from_this());
  sheetParent_ = parentRef;
  parent.sheet_ = std::static_pointer_cast<Window>(shared_from_this());
  setBounds(sheetPlace(parent.Bounds(), decorationOf(native()), {MinimumWidth(), MinimumHeight()},
                       {MaximumWidth(), MaximumHeight()}));
  // Where a window manager gives the sheet a title bar and lists it, it is
  // the parent's: attached to it and titled as it is.
  setTitle(parent.Title());
  const bool transient = macos::setTransientFor(native(), parent.native());
  ns::Window(parent.native()).addChildWindow(ns::Window(native()), ns::WindowAbove);
  Show();
  if (!transient) macos::setTransientFor(native(), parent.native());  // its X window came with Show
}

void Window::ShowModalWithin(Window& parent) {
  auto self = shared_from_this();  // the sheet may be let go of while it runs
  ShowWithin(parent, -1);
  const ns::Application app = ns::Application::shared();
  // The modal loop also ends when Escape aborts it in a sheet without a
  // cancel button; the sheet stays until it closes.
  while (!closed_) app.runModalForWindow(native());
}

void Window::sheetClosed() {
  if (auto parent = sheetParent_.lock()) {
    if (parent->sheet_.lock().get() == this) parent->sheet_.reset();
    const ns::Window parentWindow(parent->native());
    parentWindow.removeChildWindow(ns::Window(native()));
    if (!parent->closed_ && parent->Visible()) parentWindow.makeKeyAndOrderFront();
  }
  sheetParent_.reset();
  // A window that goes takes its sheet with it.
  if (auto sheet = sheet_.lock()) {
    sheet_.reset();
    sheet->closeWindow(CloseCause::Window);
  }
}

bool Window::takesInput() const {
  auto sheet = sheet_.lock();
  return sheet == nullptr || sheet->closed_ || !sheet->Visible();
}

}  // namespace crv
