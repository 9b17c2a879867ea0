#pragma once
// The class library's native classes: CRVWindow, CRVWindowController,
// CRVContentView, CRVCanvasView, CRVScrollView, CRVTextView, CRVListboxView,
// CRVButton, CRVImageView, CRVScroller and CRVToolbarDelegate.

namespace crv {

// Registers them all with the runtime (the first call; later calls do
// nothing). The application object does it when it is made; code that
// extends these classes at run time calls it first, so that it finds them
// whether or not an application object exists yet.
void registerNativeClasses();

}  // namespace crv
