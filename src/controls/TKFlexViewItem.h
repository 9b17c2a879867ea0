#pragma once
// The base of every view that a TKFlexView arranges: a container control
// with no content of its own, on which a subclass or an owner places its
// controls and draws through Paint. It adds a highlight ring drawn over that
// drawing, a selection flag whose changes reach the item and its gallery,
// and a header-row flag that the gallery's layout honours. The item never
// changes its flags by itself; its owner or subclass does.

#include "FlexViewValues.h"
#include "corvane/ContainerControl.h"

#include <functional>
#include <string>

namespace crv {
class Graphics;
}

namespace controls {

class TKFlexView;

class TKFlexViewItem : public crv::ContainerControl, public FlexItemFrame {
 public:
  TKFlexViewItem(crv::Window& window, const base::IntRect& bounds);

  // The item's drawing, before the highlight ring (hides the container's own
  // Paint, which the item keeps for itself).
  std::function<void(crv::Graphics& g)> Paint;
  // Raised by the selected setter when the value changes, with the new value.
  std::function<void(bool value)> selectionChanged;

  // Free for owners and subclasses; the gallery reads none of them.
  std::string identifier;
  bool updating = false;
  bool inView = false;
  // A header row's top within the gallery's document view, written by the
  // layout pass and read when the gallery scrolls.
  int topOffset = 0;

  bool highlighted() const { return mhighlighted; }
  // Stores the value and redraws the item, also when it is unchanged.
  void setHighlighted(bool value);
  bool selected() const { return mselected; }
  // A new value is stored, raises selectionChanged, redraws the item and,
  // inside a gallery, raises the gallery's itemSelected (for true) and
  // selectionChanged.
  void setSelected(bool value);
  bool isHeaderRow() const { return misHeaderRow; }
  // Stores the value and lets the gallery fit the row to its width.
  void setIsHeaderRow(bool value);

  // The gallery the item is in, none outside one.
  virtual TKFlexView* flexView() const;

  // What the gallery's layout reads and writes.
  bool layoutVisible() const override { return Visible(); }
  base::IntRect layoutFrame() const override;
  void layoutSetLeft(int left) override { setLeft(left); }
  void layoutSetTop(int top) override { setTop(top); }
  bool layoutHeaderRow() const override { return misHeaderRow; }
  int layoutTopOffset() const override { return topOffset; }
  void layoutSetTopOffset(int offset) override { topOffset = offset; }

  bool misHeaderRow = false;

 protected:
  virtual void Event_Paint(crv::Graphics& g);

 private:
  bool mhighlighted = false;
  bool mselected = false;
};

}  // namespace controls
