/*
 * Wraps a native CRVWindow, its CRVWindowController delegate and a content view whose Content
 * target forwards paint, mouse and key events to the window's callbacks. The constructor builds
 * these native objects and registers the window with window_list. Closing can start from the
 * program (Close), from the close button (userAskedToClose) or from the native windowWillClose:
 * (nativeClosed). The closing_ and closed_ flags make Closing fire once and the close work run
 * once. Non-opaque windows schedule a shape update after each paint.
 */
#include "Window.h"

#include "Control.h"
#include "Exceptions.h"
#include "Graphics.h"
#include "MenuItem.h"
#include "MenuNames.h"
#include "NativeViews.h"
#include "Screens.h"
#include "Timer.h"
#include "TransparentShape.h"
#include "TopLevelGuard.h"
#include "WindowList.h"
#include "WindowNative.h"
#include "objc/Strings.h"

#include <algorithm>

namespace crv {
namespace {

// The native style mask bits; a borderless window sets none of them.
enum StyleMask : unsigned long { kBorderless = 0, kTitled = 1, kClosable = 2, kMiniaturizable = 4, kResizable = 8 };
constexpr long kFloatingWindowLevel = 3;
constexpr long kModalPanelWindowLevel = 8;

// The two box kinds get no title bar: styleFor gives them kBorderless whatever the other options
// say.
bool isBorderless(Window::Kind kind) {
  return kind == Window::Kind::PlainBox || kind == Window::Kind::ShadowedBox;
}

// Palettes, borderless boxes and sheets never become the main window, so
// they stay out of the Window menu's list of windows.
bool canBecomeMain(Window::Kind kind) {
  switch (kind) {
    case Window::Kind::Floating:
    case Window::Kind::GlobalFloating:
    case Window::Kind::PlainBox:
    case Window::Kind::ShadowedBox:
    case Window::Kind::Sheet:
      return false;
    default:
      return true;
  }
}

// Example: a resizable Document with close and minimise buttons gets 1|2|4|8 = 15. A Floating
// window with the same options gets 11, because the minimise bit is only given to Document.
unsigned long styleFor(const Window::Options& o) {
  if (isBorderless(o.kind)) return kBorderless;
  unsigned long style = kTitled;
  if (o.hasCloseButton) style |= kClosable;
  if (o.hasMinimizeButton && o.kind == Window::Kind::Document) style |= kMiniaturizable;
  if (o.resizeable) style |= kResizable;
  return style;
}

// The four numbers pass through unchanged; the conversion between program and native coordinates
// is done by toNative and fromNative around these.
objc::NSRect nsRect(const NativeFrame& f) { return objc::makeRect(f.x, f.y, f.width, f.height); }
NativeFrame frameOf(const objc::NSRect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

// The 0–255 channels are scaled to 0–1; opacity() is passed as it is.
id colorOf(Color c) {
  return objc::send<id, double, double, double, double>(objc::classObject("NSColor"),
                                                        "colorWithCalibratedRed:green:blue:alpha:", c.red / 255.0,
                                                        c.green / 255.0, c.blue / 255.0, c.opacity());
}

// The screen that holds most of a rectangle (nil when it is on none).
id screenHolding(const Rect& r) {
  // Picks the screen with the largest overlap area. Example: a 100×100 rect at 0,0 against screens
  // covering x 0–50 and x 50–200 overlaps each by 50×100 = 5000. The strict > keeps the first one,
  // so ties go to the lower index. A rect that touches no screen leaves best nil.
  id best = nil;
  long bestArea = 0;
  for (int i = 0, n = screenCount(); i < n; ++i) {
    const Screen s = screenAt(i);
    const long w = std::min(r.right(), s.bounds.right()) - std::max(r.left, s.bounds.left);
    const long h = std::min(r.bottom(), s.bounds.bottom()) - std::max(r.top, s.bounds.top);
    if (w > 0 && h > 0 && w * h > bestArea) {
      bestArea = w * h;
      best = s.native;
    }
  }
  return best;
}

}  // namespace

// The content view's callbacks: paint, mouse and keys of the window.
class Window::Content final : public ViewTarget {
 public:
  // Keeps a reference to its window, which owns it through content_.
  explicit Content(Window& window) : window_(window) {}

  // The background goes down first, then the program's Paint. An opaque window is filled with
  // background_, and a non-opaque one is cleared so that what Paint leaves untouched stays
  // transparent.
  void viewPaint(Graphics& g) override {
    if (window_.Opaque()) {
      g.setDrawingColor(window_.background_);
      g.FillRectangle(0, 0, g.Width(), g.Height());
    } else {
      g.ClearRectangle(0, 0, g.Width(), g.Height());
    }
    if (window_.Paint) window_.Paint(g);
  }
  // tracking_ records whether MouseDown claimed the press: drags and the release are passed on
  // only if it did. DoubleClick fires on a second click whatever MouseDown answered.
  bool viewMouseDown(int x, int y, long clicks) override {
    tracking_ = window_.MouseDown ? window_.MouseDown(x, y) : false;
    if (clicks == 2 && window_.DoubleClick) window_.DoubleClick(x, y);
    return tracking_;
  }
  void viewMouseDrag(int x, int y) override {
    if (tracking_ && window_.MouseDrag) window_.MouseDrag(x, y);
  }
  // tracking_ is reset before MouseUp runs, so no further drag reaches a handler of the finished
  // press.
  void viewMouseUp(int x, int y) override {
    if (!tracking_) return;
    tracking_ = false;
    if (window_.MouseUp) window_.MouseUp(x, y);
  }
  bool viewKeyDown(const std::string& characters) override {
    return window_.KeyDown ? window_.KeyDown(characters) : false;
  }
  bool viewOpaque() const override { return window_.Opaque(); }
  bool viewReplacesBackground() const override { return true; }
  // Each finished paint gives a non-opaque window the chance to schedule its shape update.
  void viewPainted() override { window_.afterPaint(); }

 private:
  Window& window_;
  bool tracking_ = false;
};

// The order matters: the window exists first, then its delegate, then the content view, which is
// made first responder so that keys reach Content. The level depends on the kind.
Window::Window(const Options& options) : kind_(options.kind), content_(std::make_unique<Content>(*this)) {
  objc::AutoreleasePool pool;
  const NativeFrame frame = crv::toNative(options.bounds);
  // adopt takes over the +1 references that makeWindow and makeController return.
  native_ = objc::Ref::adopt(WindowNative::makeWindow(this, nsRect(frame), styleFor(options)));
  controller_ = objc::Ref::adopt(WindowNative::makeController(this));
  objc::send<void, id>(native_.get(), "setDelegate:", controller_.get());
  // The content view's frame is in the window's content coordinates, so it sits at the origin with
  // the content size.
  const objc::NSRect contentFrame = objc::makeRect(0, 0, options.bounds.width, options.bounds.height);
  contentView_ = objc::Ref::adopt(native_views::makeContentView(content_.get(), contentFrame));
  objc::send<void, id>(native_.get(), "setContentView:", contentView_.get());
  objc::send<void, id>(native_.get(), "makeFirstResponder:", contentView_.get());
  objc::send<void, id>(native_.get(), "setTitle:", objc::nsString(options.title));
  objc::send<void, unsigned char>(native_.get(), "setAcceptsMouseMovedEvents:", YES);
  switch (kind_) {
    case Kind::Floating:
    case Kind::GlobalFloating:
      setLevel(kFloatingWindowLevel);
      objc::send<void, unsigned char>(native_.get(), "setHidesOnDeactivate:", NO);
      break;
    case Kind::ModalDialog:
    case Kind::MovableModal:
      setLevel(kModalPanelWindowLevel);
      break;
    default:
      break;
  }
  // Every kind except PlainBox gets a shadow, ShadowedBox included.
  setHasShadow(kind_ != Kind::PlainBox);
  if (!canBecomeMain(kind_)) objc::send<void, unsigned char>(native_.get(), "setExcludedFromWindowsMenu:", YES);
  // Once registered, the window is seen by openWindows. lastScreen_ gives checkScreenChange its
  // starting point, so a change is posted only when a later screen differs.
  window_list::add(*this);
  lastScreen_ = screenHolding(options.bounds);
}

// The back pointers are cleared before the native close. That way windowWillClose:, sent during
// close, finds no owner and does not call back into an object being destroyed. The delegate is
// unset last.
Window::~Window() {
  window_list::remove(*this);
  for (auto& control : controls_) control->detachFromWindow();
  native_views::detach(contentView_.get());
  WindowNative::detach(native_.get(), controller_.get());
  objc::AutoreleasePool pool;
  if (!closed_) {
    closed_ = true;
    objc::send<void>(native_.get(), "close");
  }
  objc::send<void, id>(native_.get(), "setDelegate:", nil);
}

// Answers nullptr for nil and for objects that are not this program's windows or controllers.
Window* Window::fromNative(id nativeWindow) { return WindowNative::windowOf(nativeWindow); }

void keepOpenWindow(std::shared_ptr<Window> window) { window_list::keepAlive(std::move(window)); }

// Opening fires only once, on the first Show.
void Window::open() {
  if (opened_) return;
  opened_ = true;
  if (Opening) Opening();
}

id Window::contentView() const { return contentView_.get(); }

// ---- Geometry -------------------------------------------------------------

Rect Window::Bounds() const {
  // The content rect (without the title bar), converted to program coordinates.
  const auto frame = objc::send<objc::NSRect>(native_.get(), "frame");
  const auto content = objc::send<objc::NSRect, objc::NSRect>(native_.get(), "contentRectForFrameRect:", frame);
  return crv::fromNative(frameOf(content));
}
int Window::Left() const { return Bounds().left; }
int Window::Top() const { return Bounds().top; }
int Window::Width() const { return Bounds().width; }
int Window::Height() const { return Bounds().height; }

// Each setter reads the current bounds, changes one field and writes them back. Width and height
// below zero become 0.
void Window::setLeft(double left) {
  Rect r = Bounds();
  r.left = truncateCoordinate(left);
  setBounds(r);
}
void Window::setTop(double top) {
  Rect r = Bounds();
  r.top = truncateCoordinate(top);
  setBounds(r);
}
void Window::setWidth(double width) {
  Rect r = Bounds();
  r.width = std::max(truncateCoordinate(width), 0);
  setBounds(r);
}
void Window::setHeight(double height) {
  Rect r = Bounds();
  r.height = std::max(truncateCoordinate(height), 0);
  setBounds(r);
}

// The inverse of Bounds: the content rect is turned into the frame that holds it, and display YES
// redraws at once.
void Window::setBounds(const Rect& bounds) {
  objc::AutoreleasePool pool;
  const auto content = nsRect(crv::toNative(bounds));
  const auto frame = objc::send<objc::NSRect, objc::NSRect>(native_.get(), "frameRectForContentRect:", content);
  objc::send<void, objc::NSRect, unsigned char>(native_.get(), "setFrame:display:", frame, YES);
  checkScreenChange();
}

// ---- Showing and closing ---------------------------------------------------

void Window::Show() {
  // Showing a closed window throws instead of bringing it back.
  if (closed_) throw NilObjectException("Window.Show: the window is closed");
  open();
  objc::send<void, id>(native_.get(), "makeKeyAndOrderFront:", nil);
  checkScreenChange();
}

// runModalForWindow: blocks until stopModal, which nativeClosed sends when this window is the
// modal one.
void Window::ShowModal() {
  Show();
  id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
  objc::send<long, id>(app, "runModalForWindow:", native_.get());
}

void Window::Hide() { objc::send<void, id>(native_.get(), "orderOut:", nil); }

// A closed window reports not visible, whatever the native object says.
bool Window::Visible() const { return !closed_ && objc::send<unsigned char>(native_.get(), "isVisible") != NO; }

bool Window::Close() { return closeWindow(false); }

// Reached through windowShouldClose: when the user asks to close. A true CancelClose(false) vetoes
// the close. Setting closing_ stops nativeClosed from firing Closing a second time.
bool Window::userAskedToClose() {
  if (CancelClose && CancelClose(false)) return false;
  closing_ = true;  // windowWillClose: follows
  if (Closing) Closing();
  return true;
}

// When closing_ is already set, CancelClose is not asked again. appQuitting tells CancelClose
// whether the application is quitting. The native close may already have called nativeClosed
// through windowWillClose:, and the closed_ check there makes the second call do nothing.
bool Window::closeWindow(bool appQuitting) {
  if (closed_) return true;
  if (!closing_) {
    if (CancelClose && CancelClose(appQuitting)) return false;
    closing_ = true;
    if (Closing) Closing();
  }
  // weak_from_this only yields a reference when the window is held by a shared_ptr; otherwise self
  // stays empty.
  auto self = weak_from_this().lock();  // stays alive until close returns
  objc::AutoreleasePool pool;
  objc::send<void>(native_.get(), "close");
  nativeClosed();
  return true;
}

// Marks the window closed, ends a modal session run for it, and lets window_list drop the
// reference that kept it alive.
void Window::nativeClosed() {
  if (closed_) return;
  if (!closing_) {
    closing_ = true;
    if (Closing) Closing();
  }
  closed_ = true;
  id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
  if (objc::send<id>(app, "modalWindow") == native_.get()) objc::send<void>(app, "stopModal");
  window_list::release(*this);
}

// The argument is ignored: the whole content view is redrawn. A closed window is skipped.
void Window::Invalidate(bool) {
  if (closed_) return;
  objc::send<void, unsigned char>(contentView_.get(), "setNeedsDisplay:", YES);
}

// ---- Appearance -------------------------------------------------------------

std::string Window::Title() const { return objc::toString(objc::send(native_.get(), "title")); }
void Window::setTitle(const std::string& title) {
  objc::AutoreleasePool pool;
  objc::send<void, id>(native_.get(), "setTitle:", objc::nsString(title));
}
bool Window::HasShadow() const { return objc::send<unsigned char>(native_.get(), "hasShadow") != NO; }
void Window::setHasShadow(bool shadow) {
  objc::send<void, unsigned char>(native_.get(), "setHasShadow:", shadow ? YES : NO);
}
bool Window::Opaque() const { return objc::send<unsigned char>(native_.get(), "isOpaque") != NO; }
// A non-opaque window gets a clear native background so that only what it paints shows.
// background_ is kept for when it turns opaque again.
void Window::setOpaque(bool opaque) {
  objc::AutoreleasePool pool;
  objc::send<void, unsigned char>(native_.get(), "setOpaque:", opaque ? YES : NO);
  id color = opaque ? colorOf(background_) : objc::send(objc::classObject("NSColor"), "clearColor");
  objc::send<void, id>(native_.get(), "setBackgroundColor:", color);
  Invalidate();
}
// background_ is always stored, but it reaches the native window only while the window is opaque.
void Window::setBackgroundColor(Color color) {
  background_ = color;
  if (Opaque()) {
    objc::AutoreleasePool pool;
    objc::send<void, id>(native_.get(), "setBackgroundColor:", colorOf(color));
  }
  Invalidate();
}
long Window::Level() const { return objc::send<long>(native_.get(), "level"); }
void Window::setLevel(long level) { objc::send<void, long>(native_.get(), "setLevel:", level); }
// Read back from the current style mask, using the same bits styleFor set.
bool Window::HasMinimizeButton() const {
  return (objc::send<unsigned long>(native_.get(), "styleMask") & kMiniaturizable) != 0;
}
bool Window::HasMaximizeButton() const {
  return (objc::send<unsigned long>(native_.get(), "styleMask") & kResizable) != 0;
}
void Window::Minimize() { objc::send<void, id>(native_.get(), "miniaturize:", nil); }
void Window::Maximize() { objc::send<void, id>(native_.get(), "zoom:", nil); }
// The first entry of openWindows, which is frontmost first.
bool Window::IsFrontmost() const {
  auto open = window_list::openWindows();
  return !open.empty() && open.front() == this;
}

// ---- Menus ----------------------------------------------------------------

void Window::setMenuBar(std::shared_ptr<MenuItem> bar) {
  // The bar is installed at once only when this window is frontmost.
  menuBar_ = std::move(bar);
  if (menuBar_ && IsFrontmost()) menuBar_->installAsMainMenu();
}

// A name that menuNamesMatch pairs with an existing entry replaces that entry's handler instead of
// adding a second entry.
void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  for (auto& entry : menuHandlers_) {
    if (menuNamesMatch(entry.first, itemName)) {
      entry.second = std::move(handler);
      return;
    }
  }
  menuHandlers_.emplace_back(itemName, std::move(handler));
}

// Only the first matching entry that has a handler runs. The handler is copied before the call so
// that it survives if it replaces itself through AddMenuHandler. Answers false when no entry
// matches.
bool Window::HandleMenuName(const std::string& itemName) {
  for (auto& entry : menuHandlers_) {
    if (menuNamesMatch(entry.first, itemName) && entry.second) {
      auto handler = entry.second;
      return handler();
    }
  }
  return false;
}

bool Window::HasMenuHandler(const std::string& itemName) const {
  return std::any_of(menuHandlers_.begin(), menuHandlers_.end(),
                     [&](const auto& entry) { return menuNamesMatch(entry.first, itemName) && entry.second; });
}

// ---- Controls ---------------------------------------------------------------

void Window::adopt(std::shared_ptr<Control> control) { controls_.push_back(std::move(control)); }

// keep holds the control alive after it is erased from controls_, through its removal from the
// superview and its detach.
void Window::removeControl(Control& control) {
  auto found = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.get() == &control; });
  if (found == controls_.end()) return;
  std::shared_ptr<Control> keep = *found;
  controls_.erase(found);
  objc::send<void>(keep->native(), "removeFromSuperview");
  keep->detachFromWindow();
}

// ---- Native callbacks -------------------------------------------------------

void Window::nativeMoved() {
  // The program's callback runs first, then the screen check.
  if (Moved) Moved();
  checkScreenChange();
}

void Window::nativeResized() {
  if (Resized) Resized();
  checkScreenChange();
}

void Window::checkScreenChange() {
  // The display services track every native window's display and post the
  // change themselves once they run; only without them does the window do it.
  if (closed_ || objc::classNamed("SKWindowScreenTracker") != Nil) return;
  // Posts only when the screen holding most of the window changes; moving onto no screen (nil)
  // counts as a change.
  id screen = screenHolding(Bounds());
  if (screen == lastScreen_) return;
  lastScreen_ = screen;
  WindowNative::postDidChangeScreen(native_.get());
}

void Window::afterPaint() {
  // Opaque windows need no shape. shapePending_ merges many paints into one update on a later pass
  // of the main loop.
  if (Opaque() || shapePending_) return;
  shapePending_ = true;
  std::weak_ptr<bool> alive = alive_;
  Window* raw = this;
  // The callback does nothing once alive_ has expired, so raw is used only while that token lasts.
  CallLater(0, [alive, raw] {
    if (alive.expired()) return;
    raw->shapePending_ = false;
    if (!raw->closed_) applyTransparentShape(raw->native());
  });
}

}  // namespace crv
