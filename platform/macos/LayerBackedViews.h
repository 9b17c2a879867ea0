#pragma once
// NSView's layer flag, which GNUstep lacks (wantsLayer, setWantsLayer:,
// updateLayer), and the one thing the program relies on a layer for: GNUstep
// keeps a view's alphaValue but draws every view opaque; a view that wants a
// layer draws its own content at its alpha value (nothing at 0) and draws
// again whenever the value changes, so that fades of it are seen. Its
// subviews draw at their own alpha values.
//
// A view that wants a layer becomes an instance of a subclass of its class
// made for that purpose (answering its own class to -class), and goes back
// to its class when it no longer wants one.

namespace macos {

// Adds the methods (once).
void installLayerBackedViews();

}  // namespace macos
