/*
 * Builds the page panel as an empty canvas view with no callback target. It holds one full-size,
 * size-following subview per panel, of which only the first starts visible. setValue swaps which
 * subview is hidden, and childView hands out the hosting view of a slot.
 */
#include "PagePanel.h"

#include "Exceptions.h"
#include "NativeControlViews.h"
#include "NativeViews.h"
#include "objc/ns/View.h"

namespace crv {

PagePanel::PagePanel(Window& window, const base::IntRect& bounds, int panelCount) : Control(window) {
  // Fewer than one panel is refused before any view is made.
  if (panelCount < 1) throw InvalidArgumentException("PagePanel: " + std::to_string(panelCount) + " panels");
  // The page panel and each panel are flipped views that draw nothing; the
  // panels fill the page panel and follow its size.
  attachView(objc::Ref::adopt(native_views::makeCanvasView(nullptr, nullptr, bounds.toType<double>())), bounds);
  for (int i = 0; i < panelCount; ++i) {
    objc::Ref panel = objc::Ref::adopt(
        native_views::makeCanvasView(nullptr, nullptr, base::DoubleRect(0, 0, bounds.width(), bounds.height())));
    const ns::View view(panel.get());
    view.setAutoresizingMask(ns::ViewWidthSizable | ns::ViewHeightSizable);
    view.setHidden(i != 0);
    ns::View(native()).addSubview(view);
    panels_.push_back(std::move(panel));
  }
  setTabStop(false);
}

void PagePanel::setValue(int panel) {
  if (panel < 0 || panel >= PanelCount()) {
    throw OutOfBoundsException("PagePanel.Value: panel " + std::to_string(panel) + " outside 0.." +
                               std::to_string(PanelCount() - 1));
  }
  // Choosing the shown panel again raises no Change.
  if (panel == value_) return;
  ns::View(panels_[static_cast<std::size_t>(value_)].get()).setHidden(true);
  ns::View(panels_[static_cast<std::size_t>(panel)].get()).setHidden(false);
  value_ = panel;
  if (Change) Change();
}

id PagePanel::childView(int slot) const {
  // A slot outside the panels gives nil rather than throwing.
  if (slot < 0 || slot >= PanelCount()) return nil;
  return panels_[static_cast<std::size_t>(slot)].get();
}

}  // namespace crv
