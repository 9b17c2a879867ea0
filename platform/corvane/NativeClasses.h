#pragma once
// The class library's native classes: CRVWindow, CRVWindowController (over
// CRVWindowControllerDefaults), CRVContentView, CRVCanvasView, CRVScrollView,
// CRVTextView, CRVListboxView, CRVButton, CRVImageView, CRVScroller and
// CRVToolbarDelegate.

namespace crv {

// Registers the classes every window is made of: CRVWindow,
// CRVWindowController, CRVContentView and CRVCanvasView (the first call;
// later calls do nothing). The application object does it when it is made;
// the controls' classes are built when the first control of their kind is.
void registerWindowClasses();

// Registers them all with the runtime (the first call; later calls do
// nothing). Code that extends the controls' classes at run time calls it
// first, so that it finds them whether or not a control was made yet.
void registerNativeClasses();

}  // namespace crv
