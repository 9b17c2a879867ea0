#pragma once
// The notch overlay: a borderless, shadowless, transparent window at the
// shielding level that draws the notch at the top of its display, slides in
// and out, can be dragged to another display and refits when its display,
// the display's calibration or the display layout changes.

#include "NotchLook.h"
#include "bridge/NSWindowDelegates.h"
#include "base/Geometry.h"
#include "corvane/PackedColor.h"
#include "corvane/WindowObject.h"
#include "services/tkNotificationListener.h"

#include <memory>
#include <optional>
#include <string>

namespace crv {
class Canvas;
class Graphics;
class Picture;
struct Screen;
}  // namespace crv
class TKScreenInfo;

class notchWindow : public crv::Window,
                    public NSWindowDelegates::NSWindowDelegate,
                    public services::tkNotificationListener {
 public:
  // A new notch window, opened (settings read, fitted to its display) but not
  // yet visible.
  static std::shared_ptr<notchWindow> create();

  notchWindow();
  ~notchWindow() override;

  bool isDragging = false;
  double screenWidthInMM = 0;  // simulated screen width; 0: the display's own
  std::shared_ptr<crv::Picture> cameraimage;
  int lastX = 0;
  std::shared_ptr<TKScreenInfo> theScreen;

  double notchWidthInMM() const;
  void setNotchWidthInMM(double millimetres) { mnotchWidthInMM = millimetres; }
  double notchHeightinMM() const;
  void setNotchHeightinMM(double millimetres) { mnotchHeightinMM = millimetres; }
  crv::Color notchColor() const { return mnotchColor; }
  void setNotchColor(crv::Color color) { mnotchColor = color; }
  bool cameraVisible() const { return mCameraVisible; }
  void setCameraVisible(bool visible) { mCameraVisible = visible; }
  // The class-wide `open` flag: true once a notch window has opened or been
  // shown, false when one hides. (Window::open() raises the Opening event.)
  static bool isOpen();
  static void setOpen(bool value);

  std::shared_ptr<crv::Canvas> Canvas1() const { return canvas_; }

  // Refits the window to its display; an animated refit lets the horizontal
  // move slide when animations are on; `from` names the caller in diagnostics.
  enum class Refit { Immediate, Animated };
  void updateNotch(Refit refit, const std::string& from);
  void moveToScreen(const crv::Screen& s);
  void setUpdating(bool value, const std::string& from);
  void showWithAnimation();
  void hideWithAnimation();
  // The display list or the window's display changed: back onto the main
  // display when its own has gone, then refit.
  void screensChanged();

  // Draws the notch over the whole of `g`.
  static void drawNotch(crv::Graphics& g, crv::Color c, double indent);

  // Results of the last refit.
  double indent() const { return indent_; }
  base::DoubleSize cameraPointSize() const { return cameraPointSize_; }
  int updatingCount() const { return mupdating; }

  // Window-delegate callbacks.
  void NSWindow_didChangeScreen(objc::Handle window) override;
  void delayedConfigure() {}

  void notificationReceived(const std::string& name, const services::Variant& value1,
                            const services::Variant& value2) override;

  // Mouse on the canvas, in canvas points.
  void Canvas1_DoubleClick(int x, int y);
  bool Canvas1_MouseDown(int x, int y);
  void Canvas1_MouseDrag(int x, int y);
  void Canvas1_MouseUp(int x, int y);

 private:
  void Open();
  void Paint(crv::Graphics& g);
  // What the notch looks like at `size` with its settings and last refit.
  shell::NotchLook look(base::IntSize size) const;
  bool CancelCloseEvent();
  void applyLoadedSettings();
  // Moves the native window to `frame` (bottom-left) with the system's slide.
  void slideNativeFrame(const base::DoubleRect& frame);
  std::shared_ptr<notchWindow> self();
  static base::IntPoint pointerLocation();
  void followPointer();
  // Dropped for display `s`: onto its top edge, then slid into its place there.
  void landOn(const crv::Screen& s);

  base::IntPoint pressed_;                 // where the last press was, canvas points
  std::optional<base::IntPoint> grabbed_;  // while the window follows the pointer

  std::shared_ptr<crv::Canvas> canvas_;
  double mnotchWidthInMM = 0;
  double mnotchHeightinMM = 0;
  crv::Color mnotchColor = crv::kBlack;
  bool mCameraVisible = false;
  int mupdating = 0;
  base::DoubleSize cameraPointSize_;
  double indent_ = 0;
  std::optional<shell::NotchLook> drawn_;  // the look of the last paint
};
