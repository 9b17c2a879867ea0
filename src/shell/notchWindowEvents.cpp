// The notch window's drawing and mouse handling.
#include "App.h"
#include "NotchSettings.h"
#include "NotchLook.h"
#include "NotchShape.h"
#include "ShellDefaults.h"
#include "corvane/Canvas.h"
#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "corvane/Screens.h"
#include "kit/LaunchSetup.h"
#include "kit/ValueConversionNames.h"
#include "kit/WindowUtilities.h"
#include "notchWindow.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

namespace {

constexpr double kPressedTintTransparency = 60;

// The system's accent colour (the older selection colour before it existed).
crv::Color accentColor() {
  const ns::Object colorClass(objc::classObject("NSColor"));
  const char* selector = Pelkit::operatingSystemisAtLeastMojave() && colorClass.respondsTo("controlAccentColor")
                             ? "controlAccentColor"
                             : "alternateSelectedControlColor";
  return Pelkit::corvaneColorFromNSColor(colorClass.perform(objc::sel(selector)));
}

}  // namespace

void notchWindow::drawNotch(crv::Graphics& g, crv::Color c, double indent) {
  const shell::NotchShape shape = shell::notchShape(g.Width(), g.Height(), indent);
  g.setDrawingColor(c);
  const auto fill = [&g](const shell::RoundedRect& r) {
    g.FillRoundRectangle(r.rect.x(), r.rect.y(), r.rect.width(), r.rect.height(), r.cornerWidth, r.cornerHeight);
  };
  // The body and the bar as one figure, filled once: where they overlap a
  // translucent colour would otherwise be laid on twice and show darker.
  crv::GraphicsPath figure;
  figure.AddRoundRectangle(shape.body.rect.x(), shape.body.rect.y(), shape.body.rect.width(), shape.body.rect.height(),
                           shape.body.cornerWidth, shape.body.cornerHeight);
  if (shape.bar.height() > 0) figure.AddRectangle(shape.bar.x(), shape.bar.y(), shape.bar.width(), shape.bar.height());
  g.FillPath(figure);
  g.setBlendMode(crv::BlendMode::Clear);
  fill(shape.leftEraser);
  fill(shape.rightEraser);
  g.setBlendMode(crv::BlendMode::Normal);
}

shell::NotchLook notchWindow::look(base::IntSize size) const {
  shell::NotchLook look{.width = size.width, .height = size.height, .color = notchColor(), .indent = indent_};
  if (cameraimage && mCameraVisible && cameraPointSize_.width > 0 && cameraPointSize_.height > 0) {
    look.camera = cameraimage;
    look.cameraRect = shell::cameraRect(size.width, cameraPointSize_);
  }
  return look;
}

void notchWindow::Paint(crv::Graphics& g) {
  const shell::NotchLook look = this->look({g.Width(), g.Height()});
  shell::drawNotchLook(g, look);
  drawn_ = look;
  if (lastX != 0) {
    g.setBlendMode(crv::BlendMode::SourceAtop);
    g.setTransparency(kPressedTintTransparency);
    g.setDrawingColor(accentColor());
    g.FillRectangle(0, 0, g.Width(), g.Height());
    g.setBlendMode(crv::BlendMode::Normal);
    g.setTransparency(0);
  }
}

void notchWindow::Canvas1_DoubleClick(int, int) {
  ns::Application::shared().activateIgnoringOtherApps(true);
  if (::App* app = shell::App()) app->showPreferences();
}

bool notchWindow::Canvas1_MouseDown(int x, int y) {
  lastX = x;
  pressed_ = {x, y};
  Invalidate();
  return true;
}

// The pointer in top-left screen coordinates.
base::IntPoint notchWindow::pointerLocation() {
  const base::DoublePoint p = ns::Event::mouseLocation();
  return {static_cast<int>(p.x), static_cast<int>(crv::rootHeight() - p.y)};
}

void notchWindow::Canvas1_MouseDrag(int x, int) {
  if (isDragging) {
    followPointer();
    return;
  }
  if (!shell::dragShouldStart(x, lastX)) return;
  isDragging = true;
  const ns::Window window(native());
  if (window.respondsTo("performWindowDragWithEvent:")) {
    window.performDrag(ns::Application::shared().currentEvent());
    return;
  }
  // Without the system's window drag the window follows the pointer itself,
  // keeping the point that was pressed under it, wherever the pointer has
  // got to by the time the program reads the motion (a busy program reads
  // the motions that queued up as their last one, which may be displays
  // away). Those are the window's own moves: the updating counter stays
  // raised until the release, so that displays crossed on the way (or none,
  // off every display) neither refit the notch nor send it back.
  grabbed_ = pressed_;
  setUpdating(true, "notchWindow.Canvas1.MouseDrag");
  followPointer();
}

void notchWindow::followPointer() {
  if (!grabbed_) return;
  const base::IntPoint now = pointerLocation();
  // The notch looks the same all the way: its pixels go with it.
  setBounds({{now.x - grabbed_->x, now.y - grabbed_->y}, Bounds().size});
}

void notchWindow::Canvas1_MouseUp(int, int) {
  if (isDragging) {
    isDragging = false;
    if (grabbed_) {
      followPointer();
      grabbed_.reset();
      setUpdating(false, "notchWindow.Canvas1.MouseUp");
    }
    // The display under the window's centre, or the main display when it is
    // over none: stored, and the notch slides to its place there.
    const int index = Pelkit::screenIndex(*this);
    shell::defaults::setInteger(shell::keys::kScreenIndex, index);
    landOn(crv::screenAt(index));
  }
  lastX = 0;
  Invalidate();
}
