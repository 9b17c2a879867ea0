/*
 * Builds a group box on a native box view whose title is the caption, with children placed in the
 * box's content view.
 */
#include "GroupBox.h"

#include "NativeControlViews.h"
#include "objc/ns/Box.h"

namespace crv {

GroupBox::GroupBox(Window& window, const base::IntRect& bounds, const std::string& caption) : Control(window) {
  attachView(makeNativeView("NSBox", bounds), bounds);
  // Skipped by the tab key; the box takes no keys itself.
  setTabStop(false);
  setCaption(caption);
}

std::string GroupBox::Caption() const { return ns::Box(native()).title(); }

void GroupBox::setCaption(const std::string& caption) {
  objc::AutoreleasePool pool;
  const ns::Box box(native());
  box.setTitle(caption);
  // An empty caption hides the title line rather than showing an empty one.
  box.setTitlePosition(caption.empty() ? ns::NoTitle : ns::AtTop);
}

// Every slot maps to the same content view.
id GroupBox::childView(int) const { return ns::Box(native()).contentView().get(); }

}  // namespace crv
