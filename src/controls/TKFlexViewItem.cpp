/*
 * Gives a gallery item its drawing, its flags and its link to the TKFlexView that hosts it. The
 * container's paint goes to Event_Paint, which runs the owner's Paint and then adds the ring. The
 * selection and header-row setters pass their changes on to the hosting gallery when the host is
 * one.
 */
#include "TKFlexViewItem.h"

#include "TKFlexView.h"
#include "bridge/macOSThemeColors.h"
#include "corvane/Graphics.h"

namespace controls {

TKFlexViewItem::TKFlexViewItem(crv::Window& window, const base::IntRect& bounds) : crv::ContainerControl(window, bounds) {
  crv::DrawnControl::Paint = [this](crv::Graphics& g) { Event_Paint(g); };
}

void TKFlexViewItem::Event_Paint(crv::Graphics& g) {
  if (Paint) Paint(g);
  if (!mhighlighted) return;
  g.setDrawingColor(macOSThemeColors::freshColors().controlAccentColor);
  g.setPenSize(2);
  // The ring is inset 1 point on each side and has 8-point corner arcs, so the 2-point pen stays
  // close to the item's edge.
  g.DrawRoundRectangle(1, 1, g.Width() - 2, g.Height() - 2, 8, 8);
}

void TKFlexViewItem::setHighlighted(bool value) {
  mhighlighted = value;
  Invalidate(true);
}

void TKFlexViewItem::setSelected(bool value) {
  if (value == mselected) return;
  mselected = value;
  if (selectionChanged) selectionChanged(value);
  Invalidate(true);
  // flexView is null when the host is not a TKFlexView, so an item outside a gallery only raises
  // its own event.
  if (TKFlexView* view = flexView()) {
    if (value) view->forwardItemSelected(*this);
    view->forwardSelectionChanged();
  }
}

void TKFlexViewItem::setIsHeaderRow(bool value) {
  misHeaderRow = value;
  if (TKFlexView* view = flexView()) view->updateHeader(this);
}

TKFlexView* TKFlexViewItem::flexView() const { return dynamic_cast<TKFlexView*>(Host()); }

base::IntRect TKFlexViewItem::layoutFrame() const { return Bounds(); }

}  // namespace controls
