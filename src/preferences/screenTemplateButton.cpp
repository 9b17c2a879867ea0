/*
 * Draws and drives one gallery tile. The constructor lays out an image well above a centred label
 * and routes the container's mouse and key events to the handlers here; a template set on the tile
 * fills both parts. The mouse status and the selection together pick the painted fill and whether
 * the label and icon use the emphasised colour, and each change of status recomputes those colours
 * and asks for a repaint. A click released inside the tile, or an activation key, chooses it: the
 * tile is selected, and for the Custom template the editor hook handed in by the window is called.
 */
#include "screenTemplateButton.h"

#include "bridge/AppKit.h"
#include "controls/TKFlexView.h"
#include "corvane/ActivationKeys.h"
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "corvane/ImageWell.h"
#include "corvane/Keyboard.h"
#include "corvane/Label.h"
#include "corvane/MessageDialog.h"
#include "corvane/Mouse.h"
#include "corvane/SystemLog.h"
#include "kit/LaunchSetup.h"
#include "kit/ValueConversionNames.h"
#include "macos/DisplayServices.h"
#include "base/Text.h"
#include "objc/Runtime.h"
#include "objc/ns/Color.h"
#include "objc/ns/Resources.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

namespace preferences {

namespace {

// One arc is shared by the fill, the outline and the focus ring, so the three edges lie on each
// other.
constexpr int kCornerArc = 16;

// A system colour by its class method's name, with the system effect where
// the system has effects; the control background where it lacks the colour.
id systemColor(const TileFill& fill) {
  // The colour is reached through an NSColor class method named at run time. Where the running
  // system lacks that method, the control background stands in, so a missing colour never yields a
  // nil fill.
  id colorClass = objc::classObject("NSColor");
  const char* name = objc::respondsTo(colorClass, fill.colorName.c_str()) ? fill.colorName.c_str()
                                                                           : "controlBackgroundColor";
  ns::Color color(ns::Object(colorClass).perform(objc::sel(name)));
  // An effect of 0 means none. A colour that cannot take effects is used plain.
  if (fill.systemEffect != 0 && objc::respondsTo(color.get(), "colorWithSystemEffect:")) {
    color = color.withSystemEffect(fill.systemEffect);
  }
  return color.get();
}

}  // namespace

screenTemplateButton::screenTemplateButton(crv::Window& window)
    : controls::TKFlexViewItem(window, base::IntRect{0, 0, kWidth, kHeight}) {
  setTransparent(true);
  setEraseBackground(true);
  setHasBackgroundColor(false);
  // A tab stop like any control a user can click: the keys choose it as a
  // click does, and the focus ring round its rounded edge shows which one
  // has them.
  makeTabStop([this] { return crv::FocusRingShape{base::DoubleRect(0, 0, Width(), Height()), kCornerArc}; });

  // The tests measure icon strokes in this same rectangle, 16, 5, 128 x 80, offset from the tile's
  // corner.
  imageWell_ = add<crv::ImageWell>(base::IntRect{16, 5, 128, 80});
  // Frame style and scaling are applied when the well opens, not at construction.
  imageWell_->Opening = [this] {
    imageWell_->setFrame(crv::ImageWell::FrameStyle::None);
    imageWell_->setImageScaling(crv::ImageWell::Scaling::ProportionallyUpOrDown);
  };
  label_ = add<crv::Label>(base::IntRect{5, 85, 150, 40}, "Template");
  label_->setLockRight(true);
  label_->setMultiline(true);
  label_->setAlignment(crv::TextAlignment::Center);
  label_->setSelectable(false);

  MouseDown = [this](int x, int y) { return Event_MouseDown(x, y); };
  MouseDrag = [this](int x, int y) { Event_MouseDrag(x, y); };
  MouseUp = [this](int x, int y) { Event_MouseUp(x, y); };
  MouseEnter = [this] { Event_MouseEnter(); };
  MouseExit = [this] { Event_MouseExit(); };
  KeyDown = [this](const std::string& key) { return Event_KeyDown(key); };
  // A selection made by the gallery, and not by this tile's own click, recolours the label and
  // icon too.
  selectionChanged = [this](bool) { updateDisplay(); };
}

void screenTemplateButton::setTemplate(const std::shared_ptr<screenTemplate>& t) {
  // The throw comes before any assignment, so a failed call leaves the tile showing its old
  // template.
  if (!t) throw crv::NilObjectException("screenTemplateButton.template: no template");
  mtemplate = t;
  label_->setText(t->name);
  ns::Image image(objc::objectOf(AppKit::NSImage_withName(templateIconName(t->type))));
  // Named like the system's template images: drawn in the tint while the
  // tile is emphasised, as they are otherwise.
  if (image) image.setTemplate(true);
  imageWell_->setImage(image.get());
  // An empty tooltip leaves whatever help text the well already had.
  if (!t->tooltip.empty()) imageWell_->setTooltip(t->tooltip);
}

void screenTemplateButton::setMouseStatus(mouseStatusValues value) {
  // Repeated enter and drag events with an unchanged status cost no repaint.
  if (value == mmouseStatus) return;
  mmouseStatus = value;
  updateDisplay();
  Invalidate(true);
}

void screenTemplateButton::updateDisplay() {
  const bool emphasised = tileEmphasised(selected(), mmouseStatus);
  const ns::Color color = emphasised ? ns::Color::alternateSelectedControlTextColor() : ns::Color::controlTextColor();
  AppKit::setTextNSColor(AppKit::propertiesOf(*label_), objc::handleOf(color.get()));
  imageWell_->setTint(emphasised ? std::optional(Pelkit::corvaneColorFromNSColor(color.get())) : std::nullopt);
}

void screenTemplateButton::Event_Paint(crv::Graphics& g) {
  crv::Window* window = parentWindow();
  // Whether the window is key is part of the state, so the fill can differ while the window is
  // inactive. With no parent window it counts as not key.
  const TileState state{selected(), mmouseStatus, window != nullptr && ns::Window(window->native()).isKeyWindow()};
  g.setDrawingColor(Pelkit::corvaneColorFromNSColor(systemColor(tileFill(state, Pelkit::operatingSystemisAtLeastMojave()))));
  g.FillRoundRectangle(0, 0, g.Width(), g.Height(), kCornerArc, kCornerArc);
  // Where the separator colour is unavailable, the grid colour outlines the tile instead.
  id separator = objc::objectOf(AppKit::NSColor_seperatorColorToUse());
  if (separator == nil) separator = ns::Color::grid().get();
  g.setDrawingColor(Pelkit::corvaneColorFromNSColor(separator));
  g.DrawRoundRectangle(0, 0, g.Width(), g.Height(), kCornerArc, kCornerArc);
  // The base class paints the children after this background, so the icon and label lie on top of
  // it.
  controls::TKFlexViewItem::Event_Paint(g);
}

bool screenTemplateButton::Event_MouseDown(int, int) {
  if (crv::Keyboard::AsyncControlKey() && crv::Keyboard::AsyncOptionKey()) {
    // The gallery closes the tile: keep it alive until this event is over.
    const auto keep = shared_from_this();
    if (controls::TKFlexView* gallery = flexView()) gallery->remove(*this, true);
    return false;
  }
  // Returning true for a plain click claims the drag and release that follow; contextual clicks
  // only show the description.
  if (!crv::IsContextualClick()) {
    setMouseStatus(mouseStatusValues::statusPressed);
    return true;
  }
  showDisplayDescription();
  return false;
}

void screenTemplateButton::Event_MouseDrag(int x, int y) {
  // Dragging out of the tile and back in switches the status between the two values the helper
  // returns, so the look follows the pointer.
  setMouseStatus(statusWhileDragging(insideTile(x, y, Width(), Height())));
}

void screenTemplateButton::Event_MouseUp(int x, int y) {
  // A release outside the tile cancels the press without choosing anything.
  if (!insideTile(x, y, Width(), Height())) {
    setMouseStatus(mouseStatusValues::statusNormal);
    return;
  }
  setMouseStatus(mouseStatusValues::statusHover);
  choose();
}

bool screenTemplateButton::Event_KeyDown(const std::string& key) {
  // Keys that do not activate are passed on unhandled.
  if (!crv::isActivationKey(key)) return false;
  choose();
  return true;
}

void screenTemplateButton::choose() {
  setSelected(true);
  // The Custom identifier is matched without regard to case.
  if (mtemplate && base::equals(mtemplate->UUID, kCustomTemplateID, base::CaseSensitivity::Insensitive)) {
    if (crv::Window* window = parentWindow(); window != nullptr && openCustomSizeEditor) {
      openCustomSizeEditor(*window);
    } else {
      crv::systemDebugLog("screenTemplateButton: the custom size editor is not part of this program");
    }
  }
}

void screenTemplateButton::Event_MouseEnter() { setMouseStatus(mouseStatusValues::statusHover); }

void screenTemplateButton::Event_MouseExit() {
  // Leaving the tile with the button held keeps the pressed look until the release decides.
  if (!crv::MouseButtonDown()) setMouseStatus(mouseStatusValues::statusNormal);
}

void screenTemplateButton::showDisplayDescription() {
  crv::Window* window = parentWindow();
  if (window == nullptr) return;
  // A window that lies on no display has no screen, and then nothing is shown.
  const ns::Screen screen(ns::Window(window->native()).screen());
  if (!screen) return;
  const std::uint32_t display = screen.displayID();
  crv::MessageDialog box;
  // The message ends with the pixel counts, for example "pixels: 2560 x 1600".
  box.Message = screen.deviceDescription().description() + "\npixels: " +
                std::to_string(macos::CGDisplayPixelsWide(display)) + " x " +
                std::to_string(macos::CGDisplayPixelsHigh(display));
  box.ShowModal();
}

}  // namespace preferences
