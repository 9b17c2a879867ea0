// Sheets: a window shown over the top of another, which takes no input while
// the sheet is up.

#include "Exceptions.h"
#include "TopLevelGuard.h"
#include "Window.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace crv {
namespace {


}  // namespace

void Window::ShowWithin(Window& parent, int /*facing*/) {
  if (&parent == this) throw InvalidArgumentException("Window.ShowWithin: a window cannot be its own sheet");
  if (parent.closed_ || closed_) throw NilObjectException("Window.ShowWithin: the window or its parent is closed");
  auto parentRef = std::static_pointer_cast<Window>(parent.shared_from_this());
  sheetParent_ = parentRef;
  parent.sheet_ = std::static_pointer_cast<Window>(shared_from_this());
  // At the top of the parent's content, centred on it.
  const base::IntRect place = parent.Bounds();
  base::IntRect frame = Bounds();
  frame.origin = {place.x() + (place.width() - frame.width()) / 2, place.y()};
  setBounds(frame);
  ns::Window(parent.native()).addChildWindow(ns::Window(native()), ns::WindowAbove);
  Show();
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
