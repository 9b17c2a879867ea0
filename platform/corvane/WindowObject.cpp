/*
 * Builds a program window on a native window, a delegate controller and a content view, and keeps
 * the three in step. Content turns the view's paint, mouse and key callbacks into the window's
 * event functions. Geometry, appearance and menu calls read and write the native window directly,
 * converting between top-left integer rectangles and native frames. Closing runs through
 * closeWindow and nativeClosed, which share the closing_ and closed_ flags so that Closing is not
 * raised twice for one close and controls, sheets and a modal session are ended once. Moves,
 * resizes and shows call checkScreenChange, and paints of a non-opaque window schedule a deferred
 * reshape through afterPaint.
 */
#include "WindowObject.h"

#include "ControlObject.h"
#include "Exceptions.h"
#include "Graphics.h"
#include "KeyViewLoop.h"
#include "NativeControlViews.h"
#include "MenuItem.h"
#include "MenuNames.h"
#include "NativeViews.h"
#include "Picture.h"
#include "Screens.h"
#include "Timer.h"
#include "TransparentShape.h"
#include "TopLevelGuard.h"
#include "WindowList.h"
#include "WindowNative.h"
#include "macos/WindowCollectionBehavior.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Color.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace crv {
namespace {

// Native levels given by the constructor to the floating and the modal kinds.
constexpr long kFloatingWindowLevel = 3;
constexpr long kModalPanelWindowLevel = 8;

// The kinds that get no title bar; styleFor relies on this, and the constructor uses it to skip
// the full-screen opt-out.
bool isBorderless(Window::Kind kind) {
  return kind == Window::Kind::PlainBox || kind == Window::Kind::ShadowedBox || kind == Window::Kind::GlobalFloating;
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

// A size limit as whole points, never below zero.
base::DoubleSize wholeSize(double width, double height) {
  // Going through IntSize stores whole numbers in the native limits, which the Minimum and Maximum
  // getters then truncate back to int.
  return base::IntSize{base::wholeExtent(width), base::wholeExtent(height)}.toType<double>();
}

// With default options a Document gets Titled, Closable, Miniaturizable and Resizable. A
// ModalDialog with the same options gets no Miniaturizable bit, because that bit is kept for
// Document only.
objc::NSUInteger styleFor(const Window::Options& o) {
  // A sheet hangs from its window's title bar and has none of its own.
  if (isBorderless(o.kind) || o.kind == Window::Kind::Sheet) return ns::WindowStyleMaskBorderless;
  objc::NSUInteger style = ns::WindowStyleMaskTitled;
  if (o.hasCloseButton) style |= ns::WindowStyleMaskClosable;
  if (o.hasMinimizeButton && o.kind == Window::Kind::Document) style |= ns::WindowStyleMaskMiniaturizable;
  if (o.resizeable) style |= ns::WindowStyleMaskResizable;
  return style;
}

// Channels of 0 to 255 are scaled to 0 to 1, so 236 becomes about 0.925. Opacity is passed as it
// comes, and callers wrap the call in an AutoreleasePool.
id colorOf(Color c) { return ns::Color::calibratedRGB({c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.opacity()}).get(); }

// The screen that holds the largest part of a rectangle (nil when it is on
// none), by the one rule for which display a window is on.
id screenHolding(const base::IntRect& r) {
  // Screens and their bounds are collected side by side, so the index that indexOfLargestOverlap
  // returns picks the matching screen. A rectangle with 300 points on one screen and 100 on
  // another gives the first.
  std::vector<Screen> screens;
  std::vector<base::IntRect> areas;
  for (int i = 0, n = screenCount(); i < n; ++i) {
    screens.push_back(screenAt(i));
    areas.push_back(screens.back().bounds);
  }
  const auto holding = base::indexOfLargestOverlap(r, std::span<const base::IntRect>(areas));
  return holding ? screens[*holding].native : nil;
}

}  // namespace

// The content view's callbacks: paint, mouse and keys of the window.
class Window::Content final : public ViewTarget {
 public:
  // The Window owns this object through content_, so the reference it holds never outlives the
  // window.
  explicit Content(Window& window) : window_(window) {}

  void viewPaint(Graphics& g) override {
    // An opaque window is filled with its background before Paint runs. Otherwise the area is
    // cleared so that only what Paint draws stays visible.
    if (window_.Opaque()) {
      g.setDrawingColor(window_.background_);
      g.FillRectangle(0, 0, g.Width(), g.Height());
    } else {
      g.ClearRectangle(0, 0, g.Width(), g.Height());
    }
    if (window_.Paint) window_.Paint(g);
  }
  // Without a Paint of its own the content is its background all over, or
  // clear: the X server fills it, whatever the window's size.
  std::optional<Color> viewPlainColor() const override {
    // Once a Paint is set, the view must call viewPaint rather than fill a plain colour.
    if (window_.Paint) return std::nullopt;
    return window_.Opaque() ? window_.background_ : kClear;
  }
  bool viewMouseDown(int x, int y, long clicks) override {
    // tracking_ records whether MouseDown asked for the drag and release; with no MouseDown
    // handler both are ignored. A second click raises MouseDown and then DoubleClick, while a
    // third raises MouseDown only.
    tracking_ = window_.MouseDown ? window_.MouseDown(x, y) : false;
    if (clicks == 2 && window_.DoubleClick) window_.DoubleClick(x, y);
    return tracking_;
  }
  void viewMouseDrag(int x, int y) override {
    if (tracking_ && window_.MouseDrag) window_.MouseDrag(x, y);
  }
  void viewMouseUp(int x, int y) override {
    if (!tracking_) return;
    // Cleared before the handler runs, so each tracked press delivers a single MouseUp.
    tracking_ = false;
    if (window_.MouseUp) window_.MouseUp(x, y);
  }
  bool viewKeyDown(const std::string& characters) override {
    return window_.KeyDown ? window_.KeyDown(characters) : false;
  }
  bool viewOpaque() const override { return window_.Opaque(); }
  bool viewReplacesBackground() const override { return true; }
  bool viewShapesWindow() const override { return !window_.Opaque(); }
  void viewPainted(std::vector<base::IntRect> painted) override {
    // Kept for paintedArea; afterPaint then schedules the shape update for a non-opaque window.
    window_.contentPainted_ = std::move(painted);
    window_.afterPaint();
  }

 private:
  Window& window_;
  bool tracking_ = false;
};

// content_ is created in the initializer list because makeContentView below needs its pointer.
Window::Window(const Options& options) : kind_(options.kind), content_(std::make_unique<Content>(*this)) {
  // Releases the autoreleased objects made while building the window when the constructor returns.
  objc::AutoreleasePool pool;
  native_ = objc::Ref::adopt(WindowNative::makeWindow(this, toNativeFrame(options.bounds), styleFor(options)));
  controller_ = objc::Ref::adopt(WindowNative::makeController(this));
  const ns::Window window(native_.get());
  window.setDelegate(controller_.get());
  // The content view starts at the origin with the requested content size; the position belongs to
  // the native frame.
  const base::DoubleRect contentFrame({}, options.bounds.size.toType<double>());
  contentView_ = objc::Ref::adopt(native_views::makeContentView(content_.get(), contentFrame));
  window.setContentView(ns::View(contentView_.get()));
  // Making the content view first responder routes keys to Content::viewKeyDown.
  window.makeFirstResponder(contentView_.get());
  window.setTitle(options.title);
  window.setAcceptsMouseMovedEvents(true);
  // Floating kinds stay visible when the application is deactivated; modal kinds only get a higher
  // level.
  switch (kind_) {
    case Kind::Floating:
    case Kind::GlobalFloating:
      setLevel(kFloatingWindowLevel);
      window.setHidesOnDeactivate(false);
      break;
    case Kind::ModalDialog:
    case Kind::MovableModal:
      setLevel(kModalPanelWindowLevel);
      break;
    default:
      break;
  }
  // Only PlainBox loses the shadow, so ShadowedBox keeps one.
  setHasShadow(kind_ != Kind::PlainBox);
  if (!canBecomeMain(kind_)) window.setExcludedFromWindowsMenu(true);
  // A window the user cannot resize cannot fill a screen either: it offers
  // no full screen, and the full-screen menu item stays disabled for it.
  if (!options.resizeable && !isBorderless(kind_)) {
    macos::installWindowCollectionBehavior();  // GNUstep keeps no behaviour of its own
    window.setCollectionBehavior(window.collectionBehavior() | ns::WindowCollectionBehaviorFullScreenNone);
  }
  // With default options this sets limits of 0 by 0 and 32000 by 32000.
  setMinimumSize(options.minimumWidth, options.minimumHeight);
  setMaximumSize(options.maximumWidth, options.maximumHeight);
  window_list::add(*this);
  // The starting screen, so that the first checkScreenChange posts only when the window has really
  // changed display.
  lastScreen_ = screenHolding(options.bounds);
}

Window::~Window() {
  // The window leaves the list and its controls and native objects are cut off from it before the
  // native window closes. This path itself calls neither closeWindow nor nativeClosed, so
  // CancelClose and Closing are not raised.
  window_list::remove(*this);
  for (auto& control : controls_) control->detachFromWindow();
  native_views::detach(contentView_.get());
  WindowNative::detach(native_.get(), controller_.get());
  objc::AutoreleasePool pool;
  if (!closed_) {
    closed_ = true;
    ns::Window(native_.get()).close();
  }
  // With the delegate cleared, the native window no longer messages the controller after this
  // object is gone.
  ns::Window(native_.get()).setDelegate(nil);
}

Window* Window::fromNative(id nativeWindow) { return WindowNative::windowOf(nativeWindow); }

// The list holds the strong reference until nativeClosed calls window_list::release.
void keepOpenWindow(std::shared_ptr<Window> window) { window_list::keepAlive(std::move(window)); }

void Window::open() {
  // Guarded by opened_, so both makeWindow and Show can call it and it still runs once.
  if (opened_) return;
  opened_ = true;
  // Iterates over a copy, so a control's open that adds or removes controls does not disturb the
  // loop.
  for (const auto& control : std::vector(controls_)) control->open();
  if (Opening) Opening();
}

id Window::contentView() const { return contentView_.get(); }

// ---- Geometry -------------------------------------------------------------

base::IntRect Window::Bounds() const {
  const ns::Window window(native_.get());
  // The native frame includes decoration, so it is converted to its content rectangle before the
  // flip to top-left coordinates.
  return fromNativeFrame(window.contentRectForFrameRect(window.frame()));
}
// Each of these four getters queries the native window afresh through Bounds.
int Window::Left() const { return Bounds().x(); }
int Window::Top() const { return Bounds().y(); }
int Window::Width() const { return Bounds().width(); }
int Window::Height() const { return Bounds().height(); }

void Window::setBounds(const base::IntRect& bounds) {
  objc::AutoreleasePool pool;
  const ns::Window window(native_.get());
  // GNUstep would draw a window that only moves all over again.
  const bool resized = bounds.size != Bounds().size;
  // The display flag is true only on a size change. Moving 400 by 300 from x 100 to x 200 keeps
  // the size, so the window is not redrawn.
  window.setFrame(window.frameRectForContentRect(toNativeFrame(bounds)), resized);
  checkScreenChange();
}

int Window::MinimumWidth() const {
  // Fractions are dropped, so 120.7 reads as 120.
  return base::truncateTowardZero(ns::Window(native_.get()).contentMinSize().width);
}
int Window::MinimumHeight() const {
  return base::truncateTowardZero(ns::Window(native_.get()).contentMinSize().height);
}
int Window::MaximumWidth() const {
  return base::truncateTowardZero(ns::Window(native_.get()).contentMaxSize().width);
}
int Window::MaximumHeight() const {
  return base::truncateTowardZero(ns::Window(native_.get()).contentMaxSize().height);
}
void Window::setMinimumSize(double width, double height) {
  ns::Window(native_.get()).setContentMinSize(wholeSize(width, height));
}
void Window::setMaximumSize(double width, double height) {
  ns::Window(native_.get()).setContentMaxSize(wholeSize(width, height));
}

double Window::BackingScaleFactor() const {
  const ns::Screen screen(ns::Window(native_.get()).screen());
  // A window on no screen, or a screen without backingScaleFactor, counts as scale 1, and so does
  // a non-positive answer.
  if (!screen || !screen.respondsTo("backingScaleFactor")) return 1;
  const double scale = screen.backingScaleFactor();
  return scale > 0 ? scale : 1;
}

std::unique_ptr<Picture> Window::BitmapForCaching(int width, int height) const {
  return std::make_unique<Picture>(width, height, BackingScaleFactor());
}

// ---- Showing and closing ---------------------------------------------------

void Window::Show() {
  // open runs here first, so a window not made by makeWindow still opens its controls and raises
  // Opening before it appears.
  if (closed_) throw NilObjectException("Window.Show: the window is closed");
  open();
  ns::Window(native_.get()).makeKeyAndOrderFront();
  checkScreenChange();
}

void Window::ShowModal() {
  Show();
  // Blocks until stopModal, which nativeClosed calls when this window is the modal one.
  ns::Application::shared().runModalForWindow(native_.get());
}

// Only orders the window out: Visible becomes false while IsClosed stays false.
void Window::Hide() { ns::Window(native_.get()).orderOut(); }

bool Window::Visible() const { return !closed_ && ns::Window(native_.get()).isVisible(); }

bool Window::Close() { return closeWindow(CloseCause::Window); }

bool Window::userAskedToClose() {
  // Called from the native side when the user closes the window. Setting closing_ keeps the
  // nativeClosed that follows from raising Closing a second time.
  if (CancelClose && CancelClose(CloseCause::Window)) return false;
  closing_ = true;  // windowWillClose: follows
  if (Closing) Closing();
  return true;
}

bool Window::closeWindow(CloseCause cause) {
  // A closed window answers true at once, without asking or raising anything.
  if (closed_) return true;
  // When userAskedToClose has already asked and raised Closing, this step is skipped.
  if (!closing_) {
    if (CancelClose && CancelClose(cause)) return false;
    closing_ = true;
    if (Closing) Closing();
  }
  auto self = weak_from_this().lock();  // stays alive until close returns
  objc::AutoreleasePool pool;
  ns::Window(native_.get()).close();
  // Called directly as well as from the native side; the closed_ guard in nativeClosed makes the
  // later call do nothing.
  nativeClosed();
  return true;
}

void Window::nativeClosed() {
  if (closed_) return;
  if (!closing_) {
    closing_ = true;
    if (Closing) Closing();
  }
  closed_ = true;
  // Controls are closed from a copy, so a control's close that changes controls_ does not disturb
  // the loop.
  for (const auto& control : std::vector(controls_)) runGuarded([&] { control->close(); });
  // Detaches this window from its parent sheet's bookkeeping and closes any sheet shown on it.
  sheetClosed();
  const ns::Application app = ns::Application::shared();
  // Ends the modal session, so a pending ShowModal or ShowModalWithin gets control back.
  if (app.modalWindow() == native_.get()) app.stopModal();
  // This may drop the list's strong reference; closeWindow's local self keeps the object alive
  // until it returns.
  window_list::release(*this);
}

void Window::Invalidate() {
  // Does nothing once closed, since the native view may no longer be shown.
  if (closed_) return;
  ns::View(contentView_.get()).setNeedsDisplay();
}

// ---- Appearance -------------------------------------------------------------

std::string Window::Title() const { return ns::Window(native_.get()).title(); }
void Window::setTitle(const std::string& title) {
  objc::AutoreleasePool pool;
  ns::Window(native_.get()).setTitle(title);
}
bool Window::HasShadow() const { return ns::Window(native_.get()).hasShadow(); }
void Window::setHasShadow(bool shadow) { ns::Window(native_.get()).setHasShadow(shadow); }
bool Window::Opaque() const { return ns::Window(native_.get()).isOpaque(); }
void Window::setOpaque(bool opaque) {
  objc::AutoreleasePool pool;
  const ns::Window window(native_.get());
  window.setOpaque(opaque);
  // A non-opaque window gets a clear native background, so only painted pixels show and its shape
  // follows them.
  window.setBackgroundColor(opaque ? colorOf(background_) : ns::Color::clear().get());
  Invalidate();
}
void Window::setBackgroundColor(Color color) {
  // The colour is always stored but reaches the native window only while opaque; setOpaque(true)
  // applies it later.
  background_ = color;
  if (Opaque()) {
    objc::AutoreleasePool pool;
    ns::Window(native_.get()).setBackgroundColor(colorOf(color));
  }
  Invalidate();
}
long Window::Level() const { return ns::Window(native_.get()).level(); }
void Window::setLevel(long level) { ns::Window(native_.get()).setLevel(level); }
bool Window::HasMinimizeButton() const {
  return (ns::Window(native_.get()).styleMask() & ns::WindowStyleMaskMiniaturizable) != 0;
}
bool Window::HasMaximizeButton() const {
  // Reads the Resizable bit, so it follows Options::resizeable and not hasMaximizeButton.
  return (ns::Window(native_.get()).styleMask() & ns::WindowStyleMaskResizable) != 0;
}
void Window::Minimize() { ns::Window(native_.get()).miniaturize(); }
void Window::Maximize() { ns::Window(native_.get()).zoom(); }
bool Window::CanBecomeMain() const { return canBecomeMain(kind_); }
bool Window::IsFrontmost() const {
  auto open = window_list::openWindows();
  // False when no window is open; otherwise this must be first in window_list's order.
  return !open.empty() && open.front() == this;
}

// ---- Menus ----------------------------------------------------------------

void Window::setMenuBar(std::shared_ptr<MenuItem> bar) {
  menuBar_ = std::move(bar);
  // A bar set on a window behind others is only stored here.
  if (menuBar_ && IsFrontmost()) menuBar_->installAsMainMenu();
}

void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  for (auto& entry : menuHandlers_) {
    // A name that matches an existing entry replaces its handler in place, so the entry keeps its
    // first position.
    if (menuNamesMatch(entry.first, itemName)) {
      entry.second = std::move(handler);
      return;
    }
  }
  menuHandlers_.emplace_back(itemName, std::move(handler));
}

bool Window::HandleMenuName(const std::string& itemName) {
  for (auto& entry : menuHandlers_) {
    if (menuNamesMatch(entry.first, itemName) && entry.second) {
      // The handler is copied before the call, so a handler that adds entries and makes the vector
      // reallocate does not destroy the function while it runs.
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

void Window::adopt(std::shared_ptr<Control> control) {
  // A control with no native view joins the list without a subview.
  if (control->native() != nil) ns::View(contentView()).addSubview(ns::View(control->native()));
  controls_.push_back(std::move(control));
  // Key-view links are rebuilt after every addition so Tab reaches the new control.
  linkKeyViews(*this);
}

void Window::forgetControl(Control& control) {
  // Removes list entries only; the control keeps its parentWindow.
  std::erase_if(controls_, [&](const auto& c) { return c.get() == &control; });
}

void Window::setTabOrder(std::initializer_list<std::shared_ptr<Control>> readingOrder) {
  std::vector<std::weak_ptr<Control>> order;
  // Every control is checked before tabOrder_ is replaced, so a throw leaves the previous order in
  // place.
  for (const std::shared_ptr<Control>& control : readingOrder) {
    if (!control) throw InvalidArgumentException("Window.setTabOrder: no control");
    if (control->parentWindow() != this) {
      throw InvalidArgumentException("Window.setTabOrder: \"" + control->Name() + "\" is a control of another window");
    }
    // Duplicates are found by locking each weak entry already listed and comparing pointers.
    if (std::ranges::any_of(order, [&](const auto& listed) { return listed.lock() == control; })) {
      throw InvalidArgumentException("Window.setTabOrder: \"" + control->Name() + "\" is listed twice");
    }
    order.push_back(control);
  }
  tabOrder_ = std::move(order);
  linkKeyViews(*this);
}

std::vector<Control*> Window::TabOrder() const {
  std::vector<Control*> order;
  for (const auto& listed : tabOrder_) {
    // Entries whose control has expired or now belongs to another window are skipped.
    if (const auto control = listed.lock(); control && control->parentWindow() == this) order.push_back(control.get());
  }
  return order;
}

void Window::removeControl(Control& control) {
  // Key views are relinked only when the control was found and taken out.
  if (Control::takeControl(controls_, control)) linkKeyViews(*this);
}

Control* Window::controlNamed(const std::string& name, int index) const {
  return Control::controlNamedIn(controls_, name, index);
}

// ---- Native callbacks -------------------------------------------------------

void Window::nativeMoved() {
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
  id screen = screenHolding(Bounds());
  // lastScreen_ is not retained and only compared by identity.
  if (screen == lastScreen_) return;
  lastScreen_ = screen;
  WindowNative::postDidChangeScreen(native_.get());
}

void Window::afterPaint() {
  // A pending flag merges several paints into one reshape, and opaque windows need none.
  if (Opaque() || shapePending_) return;
  shapePending_ = true;
  // The work runs later and holds the window weakly, so a window destroyed in the meantime is
  // skipped.
  CallLater(0, [weak = weak_from_this()] {
    const std::shared_ptr<Window> window = weak.lock();
    if (!window) return;
    window->shapePending_ = false;
    // Closure and opacity are checked again, since either may have changed before the deferred
    // call runs.
    if (!window->closed_ && !window->Opaque()) applyTransparentShape(window->native(), window->paintedArea());
  });
}

}  // namespace crv
