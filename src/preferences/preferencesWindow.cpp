/*
 * Builds the fixed-size preferences window: a switch that shows or hides the notch, a gallery of
 * screen templates, a launch checkbox, a calibration button, an options button and a small notch
 * preview with a fake title. The constructor only places the controls and binds their handlers.
 * Event_Open then adjusts the native window and fills the controls from the stored settings inside
 * the updating scope, and the handlers return early while that flag is set. Choices write the
 * settings and, when the app has a notch window, update it at once.
 */
#include "preferencesWindow.h"

#include "PreferencesSettings.h"
#include "TemplateTable.h"
#include "screenTemplateButton.h"
#include "controls/TKFlexView.h"
#include "controls/TKSwitch.h"
#include "corvane/Canvas.h"
#include "corvane/CheckBox.h"
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "corvane/Label.h"
#include "corvane/NonVisualControl.h"
#include "corvane/Picture.h"
#include "corvane/PushButton.h"
#include "corvane/Screens.h"
#include "corvane/SystemLog.h"
#include "kit/ControlFillingScope.h"
#include "kit/AppInfo.h"
#include "kit/LaunchSetup.h"
#include "kit/WindowUtilities.h"
#include "bridge/AppKit.h"
#include "services/NSWindowCloseAnimation.h"
#include "services/tkNotificationCenter.h"
#include "shell/App.h"
#include "shell/NotchSettings.h"
#include "shell/ShellDefaults.h"
#include "shell/TKScreenInfo.h"
#include "shell/notchWindow.h"
#include "base/Text.h"
#include "objc/Runtime.h"
#include "objc/ns/Color.h"
#include "objc/ns/Font.h"
#include "objc/ns/Screen.h"
#include "objc/ns/String.h"
#include "objc/ns/Window.h"

namespace preferences {

namespace {

// The style-mask bit for a full-size content view, ORed in only where the title bar is made
// transparent.
constexpr unsigned long kFullSizeContentView = 1UL << 15;
// Indent passed to drawNotch as a fraction of the drawing's width: 0.022 of a 200-point canvas is
// 4.4 points.
constexpr double kNotchPreviewIndent = 0.022;
// A key whose text is this single character closes the window in Event_KeyDown.
constexpr char kEscape = 27;

crv::Window::Options windowOptions() {
  crv::Window::Options options;
  options.kind = crv::Window::Kind::Document;
  options.title = "Preferences";
  // Centred on the main display, as a window without a parent is placed.
  base::IntRect place{0, 0, preferencesWindow::kWidth, preferencesWindow::kHeight};
  // With no screen the window stays at the origin. Otherwise it is centred with integer division:
  // on a main display 1440 wide at x 0, a window 600 wide gets x 420.
  if (crv::screenCount() > 0) {
    const base::IntRect main = crv::screenAt(0).bounds;
    place.origin.x = main.x() + (main.width() - preferencesWindow::kWidth) / 2;
    place.origin.y = main.y() + (main.height() - preferencesWindow::kHeight) / 2;
  }
  options.bounds = place;
  options.resizeable = false;
  // Minimum and maximum both equal the fixed size, and resizing is also turned off.
  options.minimumWidth = options.maximumWidth = preferencesWindow::kWidth;
  options.minimumHeight = options.maximumHeight = preferencesWindow::kHeight;
  return options;
}

}  // namespace

preferencesWindow::preferencesWindow(Hooks hooks) : crv::Window(windowOptions()), hooks_(std::move(hooks)) {
  // Event_CancelClose asks this placed animation whether a close should animate.
  closeAnimation_ = crv::placeNonVisual<services::NSWindowCloseAnimation>(*this);

  switch_ = add<controls::TKSwitch>(base::IntRect{546, 4, 50, 25});
  switch_->setLockedEdges(crv::Edges::Top | crv::Edges::Right);
  switch_->setTransparent(true);
  switch_->Action = [this] { TKSwitch1_Action(); };

  gallery_ = add<controls::TKFlexView>(base::IntRect{20, 41, 560, 277});
  gallery_->setLockedEdges(crv::Edges::All);
  gallery_->setBackgroundStyle(controls::TKFlexViewStyleValue::borderless);
  gallery_->setScrollingLineStep(20);
  gallery_->cellSpacingVertical() = 12;
  gallery_->cellSpacingHorizontal() = 12;
  gallery_->setTransparent(true);
  gallery_->setAllowFocus(false);
  gallery_->setHasBackgroundColor(false);
  gallery_->Open = [this] { TKFlexView1_Open(); };
  gallery_->itemSelected = [this](controls::TKFlexViewItem& item) { TKFlexView1_itemSelected(item); };

  prefsOnLaunch_ = add<crv::CheckBox>(base::IntRect{20, 330, 218, 20}, "Show Preferences on Launch");
  prefsOnLaunch_->setLockedEdges(crv::Edges::Left | crv::Edges::Bottom);
  prefsOnLaunch_->Action = [this] { prefsOnLaunch_Action(); };

  notchGraphic_ = add<crv::Canvas>(base::IntRect{250, 0, 200, 30});
  notchGraphic_->setTransparent(true);
  notchGraphic_->setAllowFocus(false);
  notchGraphic_->Paint = [this](crv::Graphics& g) { notchGraphic_Paint(g); };

  fakeWindowTitle_ = add<crv::Label>(base::IntRect{259, 4, 183, 20}, "Untitled");
  // Parented to the canvas so it moves when updateLayout recentres the preview; its span from 259
  // to 442 lies inside the canvas's 250 to 450.
  fakeWindowTitle_->setParent(notchGraphic_.get());
  fakeWindowTitle_->setAlignment(crv::TextAlignment::Center);
  fakeWindowTitle_->setMultiline(false);
  fakeWindowTitle_->setSelectable(false);
  fakeWindowTitle_->Opening = [this] { fakeWindowTitle_Open(); };

  // 20 points of gear with room for the focus ring round it.
  optionsButton_ = add<crv::PushButton>(base::IntRect{519, 1, 26, 26});
  optionsButton_->Opening = [this] { optionsButton_Open(); };
  optionsButton_->Action = [this] { optionsButton_Action(); };

  calibrateButton_ = add<crv::PushButton>(base::IntRect{440, 330, 140, 20}, "Calibrate Display...");
  calibrateButton_->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  calibrateButton_->Action = [this] { calibrateButton_Action(); };

  // Every control a user can click takes the keys, and Tab visits them as
  // the window reads; the gallery brings its tiles in its own order.
  setTabOrder({optionsButton_, switch_, gallery_, prefsOnLaunch_, calibrateButton_});

  Opening = [this] { Event_Open(); };
  KeyDown = [this](const std::string& key) { return Event_KeyDown(key); };
  CancelClose = [this](CloseCause cause) { return Event_CancelClose(cause); };
  Activated = [this] { Event_Activate(); };
  Deactivated = [this] { Event_Deactivate(); };
  Resized = [this] { updateLayout(); };
  // The File Close menu item closes the same way Escape does: through Close, and so through
  // Event_CancelClose.
  AddMenuHandler("FileClose", [this] { return _FileClose_Action(); });
}

preferencesWindow::~preferencesWindow() = default;

// shared_from_this needs the window to be owned by a shared_ptr already, so self works only after
// construction, never from the constructor.
std::shared_ptr<preferencesWindow> preferencesWindow::self() {
  return std::static_pointer_cast<preferencesWindow>(shared_from_this());
}

void preferencesWindow::Event_Open() {
  {
    // Restored on every way out: a failure here must not leave every
    // handler of the window silenced.
    Pelkit::ControlFillingScope filling(updating);
    const ns::Window window(native());
    // Each newer window method is called only where the native window responds to it, so systems
    // without it skip that step.
    if (Pelkit::animationUse() && objc::respondsTo(native(), "setAnimationBehavior:")) {
      window.setAnimationBehavior(ns::WindowAnimationBehaviorDocumentWindow);
    }
    window.contentView().setWantsLayer(true);
    if (objc::respondsTo(native(), "setTabbingMode:")) window.setTabbingMode(ns::WindowTabbingModeDisallowed);
    if (const ns::View zoom = window.standardWindowButton(ns::WindowZoomButton)) zoom.setHidden(true);
    // Where the system draws the title bar itself, the content (and the
    // preview) reaches under a transparent one; elsewhere the preview sits
    // in the content's top strip.
    if (objc::respondsTo(native(), "setTitlebarAppearsTransparent:")) {
      window.setTitlebarAppearsTransparent(true);
      window.setStyleMask(window.styleMask() | kFullSizeContentView);
    }
    if (objc::respondsTo(native(), "setTitleVisibility:")) window.setTitleVisibility(ns::WindowTitleHidden);
    setTitle(Pelkit::infoLocalizedAppName() + " Preferences");

    // The switch is on while the hide setting is false.
    switch_->setValue(!shell::defaults::boolFor(shell::keys::kHide));
    // Only a stored 1 means no preferences on launch. Zero or any other value checks the box, and
    // prefsOnLaunch_Action writes 0 or 1 back.
    prefsOnLaunch_->setValue(shell::defaults::wholeNumberFor(shell::keys::kShowPrefsOnLaunch) != 1);
    // Registers the window for its native delegate callbacks, such as NSWindow_didChangeScreen.
    // Event_CancelClose unregisters it when a close goes ahead.
    NSWindowDelegates::registerDelegateForWindow(self(), this);
    // Without an openScreenCalibration hook the button is disabled, since calibrateButton_Action
    // would call nothing.
    calibrateButton_->setEnabled(static_cast<bool>(hooks_.openScreenCalibration));
    updateLayout();
    updateNotchImage();
    updateTemplates();
  }
  // Subscribes only after the updating scope has closed, using the shared pointer from self.
  services::tkNotificationCenter::listen(self(), {shell::kNotchChangedScreensMessage});
}

void preferencesWindow::TKFlexView1_Open() {
  gallery_->setJustifyContent(controls::TKFlexViewJustifyValue::center);
  gallery_->setAlignContent(controls::TKFlexViewAlignContentValue::top);
  gallery_->contentPadding().top = 0;
  gallery_->contentPadding().bottom = 0;
}

void preferencesWindow::setLastSelected(const std::shared_ptr<screenTemplateButton>& item) {
  mlastSelected = item;
  // Every selection is stored as the template's identifier, including one made while updating.
  shell::defaults::standard().setObject(ns::String::make(item->templ()->UUID).get(), keys::kSelectedTemplate);
}

void preferencesWindow::TKSwitch1_Action() {
  // A change made while Event_Open fills the controls returns here, so the stored hide setting is
  // not rewritten.
  if (updating) return;
  const bool on = switch_->value();
  shell::defaults::standard().setBool(!on, shell::keys::kHide);
  ::App* app = shell::App();
  // Without an app only the setting changes.
  if (app == nullptr) return;
  if (on) {
    // Switching on creates a notch window when the app has none and then animates it in. Switching
    // off only hides an existing one.
    if (!app->currentNotch()) app->setCurrentNotch(notchWindow::create());
    if (auto notch = app->currentNotch()) notch->showWithAnimation();
  } else if (auto notch = app->currentNotch()) {
    notch->hideWithAnimation();
  }
}

void preferencesWindow::TKFlexView1_itemSelected(controls::TKFlexViewItem& item) {
  // Only tiles of the screenTemplateButton kind that carry a template count; any other item is
  // ignored.
  auto* chosen = dynamic_cast<screenTemplateButton*>(&item);
  if (chosen == nullptr || !chosen->templ()) return;
  // The previous tile is deselected only if it is a different tile, still has a native handle and
  // is still in the gallery. A tile the gallery no longer holds is left untouched.
  if (mlastSelected && mlastSelected.get() != chosen && mlastSelected->Handle() != 0 &&
      gallery_->itemIndex(mlastSelected.get()) >= 0) {
    mlastSelected->setSelected(false);
  }
  // The shared pointer comes from the tile's own shared_from_this.
  setLastSelected(std::static_pointer_cast<screenTemplateButton>(chosen->shared_from_this()));
  // While updating, the choice is recorded but neither the notch nor the stored simulated width
  // changes.
  if (updating) return;
  const double storedCustomWidth =
      shell::defaults::lengthFor(keys::kCustomScreenWidthInMM, shell::LengthKind::SimulatedScreenWidth);
  const double width = widthForChoice(*chosen->templ(), storedCustomWidth);
  if (::App* app = shell::App()) {
    if (auto notch = app->currentNotch()) {
      // The notch takes the new width and refits with animation.
      notch->screenWidthInMM = width;
      notch->updateNotch(notchWindow::Refit::Animated, "preferencesWindow.TKFlexView1.itemSelected");
    }
  }
  // The simulated width is stored whether or not a notch window exists.
  shell::defaults::setDouble(shell::keys::kSimulatedScreenWidthInMM, width);
}

void preferencesWindow::prefsOnLaunch_Action() {
  if (updating) return;
  // Checked stores 0 and unchecked stores 1, the inverse of what Event_Open reads.
  shell::defaults::setInteger(shell::keys::kShowPrefsOnLaunch, prefsOnLaunch_->Value() ? 0 : 1);
}

void preferencesWindow::fakeWindowTitle_Open() {
  fakeWindowTitle_->setText(Pelkit::infoLocalizedAppName());
  // The fake title uses the title-bar font at its default size in white, the same colour
  // Event_Activate restores.
  AppKit::useNSFont(AppKit::propertiesOf(*fakeWindowTitle_), objc::handleOf(ns::Font::titleBar(0).get()),
                    objc::handleOf(ns::Color::white().get()));
}

namespace {
void drawNotchPreview(crv::Graphics& g) { notchWindow::drawNotch(g, crv::kBlack, kNotchPreviewIndent * g.Width()); }
}  // namespace

void preferencesWindow::updateNotchImage() {
  // A picture past what the graphics library can make (at a display's scale)
  // leaves the preview to be drawn without one.
  notchImage_.reset();
  try {
    // The bitmap takes the canvas's size. A RuntimeException leaves notchImage_ empty, so
    // notchGraphic_Paint draws the notch directly instead.
    notchImage_ = BitmapForCaching(notchGraphic_->Width(), notchGraphic_->Height());
  } catch (const crv::RuntimeException& e) {
    crv::systemDebugLog(std::string("preferencesWindow: the notch preview is drawn without its picture: ") + e.what());
    return;
  }
  // The notch is drawn once into the picture, and painting then only copies it.
  drawNotchPreview(notchImage_->graphics());
}

void preferencesWindow::notchGraphic_Paint(crv::Graphics& g) {
  // When the window is not key the preview is drawn at 50 transparency, and the transparency is
  // reset to 0 afterwards so later drawing on g is unaffected.
  const bool active = ns::Window(native()).isKeyWindow();
  if (!active) g.setTransparency(50);
  if (notchImage_) {
    g.DrawPicture(*notchImage_, 0, 0, g.Width(), g.Height(), 0, 0, notchImage_->Width(), notchImage_->Height());
  } else {
    drawNotchPreview(g);
  }
  if (!active) g.setTransparency(0);
}

void preferencesWindow::updateLayout() {
  // The title label lies inside the canvas and moves with it.
  notchGraphic_->setLeft((Width() - notchGraphic_->Width()) / 2);
}

// Shared by activation and deactivation: it recolours the fake title and repaints the preview, the
// gallery and the switch, whose looks follow whether the window is key.
void preferencesWindow::showActivation(id titleColor) {
  AppKit::setTextNSColor(AppKit::propertiesOf(*fakeWindowTitle_), objc::handleOf(titleColor));
  notchGraphic_->Invalidate(true);
  Pelkit::NSView_invalidate(gallery_->native());
  switch_->Invalidate();
}

void preferencesWindow::Event_Activate() { showActivation(ns::Color::white().get()); }

void preferencesWindow::Event_Deactivate() { showActivation(ns::Color::disabledControlTextColor().get()); }

// The preview picture is remade whenever the window moves to another screen.
void preferencesWindow::NSWindow_didChangeScreen(objc::Handle) { updateNotchImage(); }

void preferencesWindow::calibrateButton_Action() {
  std::shared_ptr<TKScreenInfo> screen = notchScreen();
  // The hook receives this window and the notch's screen. Without a hook the click does nothing.
  if (hooks_.openScreenCalibration) hooks_.openScreenCalibration(*this, screen);
}

bool preferencesWindow::Event_KeyDown(const std::string& key) {
  // Only a one-character key that is escape is handled. Returning false lets every other key pass
  // on.
  if (key.size() != 1 || key[0] != kEscape) return false;
  Close();
  return true;
}

bool preferencesWindow::_FileClose_Action() {
  Close();
  return true;
}

bool preferencesWindow::Event_CancelClose(CloseCause cause) {
  // Unless the app is quitting, a close that the animation accepts is cancelled so the animation
  // can run. Otherwise the delegate registration is dropped and the close goes on.
  if (cause != CloseCause::ApplicationQuitting && closeAnimation_->shouldAnimate()) {
    closeAnimation_->animate();
    return true;
  }
  NSWindowDelegates::unregisterWindow(this);
  return false;
}

}  // namespace preferences
