/*
 * Drives a borderless, transparent floating window that draws a simulated notch at the top of a
 * display. Opening sets the native window's level and behaviour, loads the stored notch settings
 * and places the window on the chosen screen. updateNotch then measures the window's current
 * display through TKScreenInfo and writes the computed frame. A counter raised by RefitHoldScope
 * marks the window's own moves, so the screen-change callback refits only for changes made
 * elsewhere. Calibration changes reach the window through the shell bus, and closing stops
 * listening.
 */
#include "notchWindow.h"

#include "Calibration.h"
#include "NotchGeometry.h"
#include "NotchSettings.h"
#include "ShellBus.h"
#include "ShellDefaults.h"
#include "ShellResources.h"
#include "TKScreenInfo.h"
#include "corvane/Canvas.h"
#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "corvane/Screens.h"
#include "corvane/SystemLog.h"
#include "kit/AppInfo.h"
#include "kit/LaunchSetup.h"
#include "macos/DisplayServices.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/Color.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace {

// One flag for the whole process rather than for each window; isOpen and setOpen read and write
// it.
bool notchOpen = false;

constexpr int kDesignWidth = 600;
constexpr int kDesignHeight = 400;

crv::Window::Options notchOptions() {
  crv::Window::Options options;
  options.kind = crv::Window::Kind::GlobalFloating;
  // Centred on the main display at the design size; the first refit replaces it.
  base::IntRect place{0, 0, kDesignWidth, kDesignHeight};
  if (crv::screenCount() > 0) {
    const base::IntRect main = crv::screenAt(0).bounds;
    // Main display 1440 x 900 at (0, 0) gives origin (420, 250); with no screens the window stays
    // at (0, 0).
    place.origin.x = main.x() + (main.width() - kDesignWidth) / 2;
    place.origin.y = main.y() + (main.height() - kDesignHeight) / 2;
  }
  options.bounds = place;
  options.hasCloseButton = options.hasMinimizeButton = options.hasMaximizeButton = false;
  options.resizeable = false;
  return options;
}

// Raises the updating counter for the life of the scope, so that the window's
// own moves never trigger a second refit; lowered again whatever happens.
class RefitHoldScope {
 public:
  // Holds nest: inside landOn's scope and updateNotch's own scope, the counter reaches 2.
  RefitHoldScope(notchWindow& window, std::string from) : window_(window), from_(std::move(from)) {
    window_.setUpdating(true, from_);
  }
  RefitHoldScope(const RefitHoldScope&) = delete;
  RefitHoldScope& operator=(const RefitHoldScope&) = delete;
  ~RefitHoldScope() { window_.setUpdating(false, from_); }

 private:
  notchWindow& window_;
  std::string from_;
};


}  // namespace

std::shared_ptr<notchWindow> notchWindow::create() { return crv::makeWindow<notchWindow>(); }

notchWindow::notchWindow() : crv::Window(notchOptions()) {
  // The canvas starts at the design size; Resized keeps it covering the whole window afterwards.
  canvas_ = add<crv::Canvas>(base::IntRect{0, 0, kDesignWidth, kDesignHeight});
  canvas_->setTransparent(true);
  canvas_->Paint = [this](crv::Graphics& g) { Paint(g); };
  canvas_->DoubleClick = [this](int x, int y) { Canvas1_DoubleClick(x, y); };
  canvas_->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
  canvas_->MouseDrag = [this](int x, int y) { Canvas1_MouseDrag(x, y); };
  canvas_->MouseUp = [this](int x, int y) { Canvas1_MouseUp(x, y); };
  Opening = [this] { Open(); };
  Resized = [this] { canvas_->setBounds(base::IntRect{0, 0, Width(), Height()}); };
  CancelClose = [this](CloseCause) { return CancelCloseEvent(); };
}

notchWindow::~notchWindow() = default;

// The cast holds because create builds a notchWindow. This needs the window to be owned by a
// shared_ptr already, so it cannot be called from the constructor.
std::shared_ptr<notchWindow> notchWindow::self() {
  return std::static_pointer_cast<notchWindow>(shared_from_this());
}

double notchWindow::notchWidthInMM() const { return shell::effectiveNotchWidthInMM(mnotchWidthInMM); }
double notchWindow::notchHeightinMM() const { return shell::effectiveNotchHeightInMM(mnotchHeightinMM); }
bool notchWindow::isOpen() { return notchOpen; }
void notchWindow::setOpen(bool value) { notchOpen = value; }

void notchWindow::Open() {
  setOpen(true);
  const ns::Window window(native());
  window.setOpaque(false);
  setOpaque(false);
  window.setBackgroundColor(ns::Color::clear().get());
  window.setHasShadow(false);
  // The shielding level keeps the notch above ordinary windows and the menu bar.
  window.setLevel(macos::CGShieldingWindowLevel());
  window.setCanHide(false);
  window.setHidesOnDeactivate(false);
  setTitle(Pelkit::infoLocalizedAppName());
  // An absent key reads false, so the window shows in every space and stays visible in Exposé and
  // full screen by default.
  window.setCollectionBehavior(
      shell::notchCollectionBehavior({.showInOneSpace = shell::defaults::boolFor(shell::keys::kShowInOneSpace),
                                      .hiddenInExpose = shell::defaults::boolFor(shell::keys::kHiddenInExpose),
                                      .hiddenInFullScreen = shell::defaults::boolFor(shell::keys::kHiddenInFullScreen)}));
  // Registered before the placement below, so screen-change callbacks already reach this window
  // while it moves.
  NSWindowDelegates::registerDelegateForWindow(self(), this);

  // Loaded before the first refit, because updateNotch reads the lengths and screen width set
  // here.
  applyLoadedSettings();

  const long index = shell::notchOpeningScreen(shell::defaults::wholeNumberFor(shell::keys::kScreenIndex), crv::screenCount());
  // Below 1 the window refits where notchOptions centred it. Otherwise it moves under a hold, so
  // the screen change does not refit a second time; moveToScreen refits itself.
  if (index < 1) {
    updateNotch(Refit::Immediate, "notchWindow.Open");
  } else {
    RefitHoldScope opening(*this, "notchWindow.Open");
    moveToScreen(crv::screenAt(static_cast<int>(index)));
  }
  shell::bus::listenForCalibration(self());
}

void notchWindow::applyLoadedSettings() {
  // An absent or unreadable colour setting keeps the colour the window already has.
  if (const auto color = shell::notchColorFromSetting(shell::defaults::stringFor(shell::keys::kColor))) {
    mnotchColor = *color;
  }
  using shell::LengthKind;
  mnotchWidthInMM = shell::defaults::lengthFor(shell::keys::kWidthInMM, LengthKind::NotchWidth);
  mnotchHeightinMM = shell::defaults::lengthFor(shell::keys::kHeightInMM, LengthKind::NotchHeight);
  screenWidthInMM = shell::defaults::lengthFor(shell::keys::kSimulatedScreenWidthInMM, LengthKind::SimulatedScreenWidth);
  // An absent key reads false, so the camera is shown by default.
  mCameraVisible = !shell::defaults::boolFor(shell::keys::kCameraHidden);
  cameraimage = shell::resources::cameraPicture();
}

// The label is not used; only the counter changes, and RefitHoldScope keeps the raises and lowers
// balanced.
void notchWindow::setUpdating(bool value, const std::string&) { mupdating += value ? 1 : -1; }

void notchWindow::updateNotch(Refit refit, const std::string& from) {
  // Rebound on every refit, so theScreen follows the window to its current display; on no display
  // nothing changes.
  theScreen = TKScreenInfo::createWithWindow(this);
  if (!theScreen) return;

  shell::NotchGeometryInputs in;
  in.ratio = theScreen->mmToPointRatio();
  in.systemRatio = theScreen->systemMmToPointRatio();
  in.backingScaleFactor = theScreen->backingScaleFactor();
  // The hold covers the frame writes below, so the window's own resize or move does not come back
  // through NSWindow_didChangeScreen.
  RefitHoldScope updating(*this, "notchWindow.updateNotch/start from:" + from);
  in.notchWidthInMM = notchWidthInMM();
  in.notchHeightInMM = notchHeightinMM();
  in.lockToMenuBarHeight = shell::defaults::boolFor(shell::keys::kLockToMenuBarHeight);
  // The menu bar height is fetched only when the notch is locked to it.
  if (in.lockToMenuBarHeight) in.menubarHeight = theScreen->menubarHeight();
  in.frame = theScreen->frame();
  in.screenWidthInMM = screenWidthInMM;

  const shell::NotchGeometry g = shell::computeNotchGeometry(in);
  for (const std::string& line : g.log) crv::systemDebugLog(line);

  indent_ = g.indent;
  cameraPointSize_ = g.cameraPointSize;
  // The animated path slides to slideX first; the setBounds below still writes the final frame.
  if (refit == Refit::Animated && Pelkit::animationUse()) {
    // Sized and at its top where it is, then slid across to its place.
    setBounds({{Left(), g.window.y()}, g.window.size});
    base::DoubleRect frame = ns::Window(native()).frame();
    frame.origin.x = g.slideX;
    slideNativeFrame(frame);
  }
  // A notch that moves takes its pixels along and one that changes size is
  // drawn anew as the frame is written, when shown; otherwise it is asked to
  // draw again only when it would look different.
  const bool resized = Bounds().size != g.window.size;
  setBounds(g.window);
  if (!(resized && Visible()) && drawn_ != look(g.window.size)) Invalidate();
}

void notchWindow::moveToScreen(const crv::Screen& s) {
  base::IntRect centred = Bounds();
  // Display at x 1440, width 1920, window 600: left = 1440 + 660 = 2100, top = the display's top.
  // Truncating toward zero keeps negative coordinates of displays left of the main one exact.
  centred.origin = {base::truncateTowardZero((s.bounds.width() - centred.width()) / 2.0 + s.bounds.x()), s.bounds.y()};
  setBounds(centred);
  updateNotch(Refit::Immediate, "notchWindow.moveToScreen");
}

void notchWindow::landOn(const crv::Screen& s) {
  {
    // Onto the display's top edge where it was dropped (within the display):
    // the refit then slides it across to its place.
    RefitHoldScope landing(*this, "notchWindow.landOn");
    // std::max keeps the upper bound at or above the lower one when the window is wider than the
    // display. Display x 0, width 1440, window 600, dropped at 1000: left becomes 840.
    const int left = std::clamp(Left(), s.bounds.x(), std::max(s.bounds.x(), s.bounds.x() + s.bounds.width() - Width()));
    setBounds({{left, s.bounds.y()}, Bounds().size});
  }
  // The landing hold ends before the refit, which raises its own.
  updateNotch(Refit::Animated, "notchWindow.Canvas1.MouseUp");
}

void notchWindow::slideNativeFrame(const base::DoubleRect& frame) {
  const ns::Window window(native());
  try {
    // Tried animated first; on failure the frame is written without animation and the error passes
    // on.
    window.setFrame(frame, true, true);
  } catch (...) {
    // A slide that fails (GNUstep refuses a negative "NSWindowResizeTime",
    // which a user can set) still leaves the notch in its place; the failure
    // is reported all the same.
    window.setFrame(frame, true);
    throw;
  }
}

void notchWindow::showWithAnimation() {
  setOpen(true);
  // Refitted first, so the frame read below is the final place.
  updateNotch(Refit::Immediate, "notchWindow.showWithAnimation");
  const ns::Window window(native());
  window.orderFront();
  // Drawn and on screen before it moves: a slide takes the pixels along.
  window.displayIfNeeded();
  window.flushWindow();
  if (!Pelkit::animationUse()) return;
  const int top = Top();
  const base::DoubleRect place = window.frame();
  RefitHoldScope sliding(*this, "notchWindow.showWithAnimation");
  // Lifted by its own height above its place, then slid back down; setTop restores the class
  // library's record of the top.
  setTop(top - Height());
  slideNativeFrame(place);
  setTop(top);
}

void notchWindow::hideWithAnimation() {
  setOpen(false);
  if (Pelkit::animationUse()) {
    base::DoubleRect frame = ns::Window(native()).frame();
    // In the native bottom-left frame, adding the height slides the window up by its own height.
    frame.origin.y += frame.height();
    RefitHoldScope sliding(*this, "notchWindow.hideWithAnimation");
    slideNativeFrame(frame);
  }
  // Closing runs after the slide; CancelCloseEvent then stops the bus listening.
  Close();
}

void notchWindow::screensChanged() {
  // A window left on no display is moved to the first screen under a hold; moveToScreen then
  // refits it.
  if (ns::Window(native()).screen() == nil && crv::screenCount() > 0) {
    RefitHoldScope moving(*this, "notchWindow.screensChanged");
    moveToScreen(crv::screenAt(0));
    return;
  }
  updateNotch(Refit::Immediate, "notchWindow.screensChanged");
}

void notchWindow::NSWindow_didChangeScreen(objc::Handle) {
  Invalidate();
  if (ns::Window(native()).screen() != nil) shell::bus::postNotchChangedScreens();
  // A display that went away leaves the window on none: it comes back to the
  // main display, as the system brings windows back.
  if (mupdating == 0) screensChanged();
}

void notchWindow::notificationReceived(const std::string& name, const services::Variant&,
                                       const services::Variant& value2) {
  if (name != shell::kCalibrationChangedMessage) return;
  const std::shared_ptr<TKScreenInfo> changed = shell::bus::calibratedScreen(value2);
  // Only a calibration of this window's own screen object refits. Another display of the same
  // model shares the entry, and customPhysicalSizeInmm picks that up at the next refit.
  if (!changed || !theScreen || changed->NSScreenInstance() != theScreen->NSScreenInstance()) return;
  updateNotch(Refit::Immediate, "notchWindow.notificationReceived");
}

bool notchWindow::CancelCloseEvent() {
  // Returning false lets the close go ahead.
  shell::bus::stopListening(this);
  return false;
}
