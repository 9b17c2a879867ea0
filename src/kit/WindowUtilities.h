#pragma once
// Utilities the windows share: geometry, showing and resizing, native views
// behind controls, redrawing native view trees, telling a dark appearance and
// two decorations.

#include "corvane/ControlObject.h"
#include "corvane/Graphics.h"
#include "corvane/Label.h"
#include "corvane/TextArea.h"
#include "corvane/WindowObject.h"
#include "objc/Runtime.h"

#include <memory>
#include <string>

namespace Pelkit {

double bottom(const crv::Control& control);
double right(const crv::Control& control);

// The index of the screen that holds the window's centre; 0 when none does.
int screenIndex(const crv::Window& window);

// Animates the window's content to `width` and `height` (0 or less keeps
// that dimension) with its top and left edges in place, redrawing the
// window at once or with its next paint.
enum class Redraw { Now, WithNextPaint };
void smoothResize(crv::Window& window, double width, double height, Redraw redraw);

// Shows a window with child windows at once; any other window is hidden and
// shown, with its content redrawn, 1 ms later from the main loop.
void showWhenReady(const std::shared_ptr<crv::Window>& window);
void showWhenReadyCallback(const std::shared_ptr<crv::Window>& window);

// The text view of a text area; nil when it has none.
id NSTextView(const crv::TextArea& area);
// Turns the web and e-mail addresses in the text into links (the native link
// attribute), leaving the area's read-only state and the text view's
// checking types as they were. A click on a link opens it through the
// desktop's default handler, unless the area already handles link clicks.
void updateLinks(crv::TextArea& area);

// Marks the view and every view under it for redrawing, deepest first.
void NSViewInvalidate(id view);
inline void NSView_invalidate(id view) { NSViewInvalidate(view); }

// Sets the image of an image view.
void NSImage(id imageView, id image);

// What text measurement reads of a label of the class library.
struct LabelText {
  std::string text;
  std::string fontName = "System";  // "System" or a font's name
  double fontSize = 0;              // 0: the system size
  bool bold = false;
  double width = 0, height = 0;
  id view = nil;  // the label's native view; nil until it is placed on a window
  std::string windowTitle;
};
// What text measurement reads of a label of the class library.
LabelText labelTextOf(const crv::Label& label);
// The width of the label's text in its font; its own width before it has a
// native view.
double contentWidth(const LabelText& label);
// The height the label's text needs wrapped to its width (less 4), at least
// one line, plus 6; its own height, and one log line, before it has a native
// view.
double contentHeight(const LabelText& label);

// Whether the window shows a dark appearance; false before the launch set-up
// has chosen how to ask, or without an appearance.
bool isDark(const crv::Window& window);

// The pin-stripe background of a window's content.
void pinstripesForContentDraw(const crv::Window& w, crv::Graphics& g, int offset);
// The three-line pocket edge, in the separator colour.
void drawPocket(crv::Graphics& g, int x, int y, int width);

}  // namespace Pelkit
