#pragma once
// The messages AppKit itself sends a view: gestures, the focus ring's mask,
// appearance and backing changes, whether to clip to the bounds. The typed
// face for code that stands in for AppKit, as the bridge's tests do.

#include "View.h"

namespace ns {

class ViewCallbacks : public View {
 public:
  using View::View;
  // Trackpad gestures; `event` is the NSEvent that carries them.
  void rotateWithEvent(id event) const { send<void, "rotateWithEvent:">(event); }
  void magnifyWithEvent(id event) const { send<void, "magnifyWithEvent:">(event); }
  void smartMagnifyWithEvent(id event) const { send<void, "smartMagnifyWithEvent:">(event); }
  // Draws the shape of the focus ring into the current focus.
  void drawFocusRingMask() const { send<void, "drawFocusRingMask">(); }
  void viewDidChangeEffectiveAppearance() const { send<void, "viewDidChangeEffectiveAppearance">(); }
  void viewDidChangeBackingProperties() const { send<void, "viewDidChangeBackingProperties">(); }
  // Whether drawing is clipped to the view's bounds.
  bool wantsDefaultClipping() const { return send<BOOL, "wantsDefaultClipping">() != NO; }
};

}  // namespace ns
