#pragma once
// The on/off switch. Where the system has the native switch class, every
// switch hosts a native switch (an instance of the run-time subclass
// TKSwitchv2, its own action target) that clicks and keys by itself and is
// drawn with the drawn switch's look; the native class changes its state at
// once, so a user's change slides the drawn knob there over 0.2 s (unless the
// desktop turns animations off). Where it has none, the switch draws a
// pill-shaped track with a round knob, slides the knob with the value
// animator at 60 frames a second and handles clicks, drags and the space bar.
// Which form every switch takes is decided when the first switch of the
// program opens.
//
// In both forms the owner reads and writes value and hears Action when the
// user changes the switch; the drawn switch also raises Action when code
// changes its value, the native one never does. The switch is a tab stop:
// while it has the keys, the space bar and Return toggle it and the focus
// ring goes round its track (unless its owner refuses the keys or the ring).

#include "SwitchTracking.h"
#include "bridge/CorvaneCanvasDelegates.h"
#include "corvane/Canvas.h"
#include "corvane/PackedColor.h"
#include "objc/Ref.h"
#include "services/TKAnimatableObject.h"

#include <functional>
#include <string>

namespace controls {

class TKSwitch : public crv::Canvas, public services::TKAnimatableObject, public CorvaneCanvasDelegate {
 public:
  TKSwitch(crv::Window& window, const base::IntRect& bounds);
  ~TKSwitch() override;

  std::function<void()> Action;

  // The native switch's state once it has one (before its Open a native
  // form reads false); the drawn switch's stored value otherwise.
  bool value() const;
  // Native form: stores the value and sets the native switch (no Action).
  // Drawn form: a new value moves the knob to its end, raises Action and
  // slides the knob there over 0.2 s; an unchanged value does nothing.
  // Before the switch opens, a value is only stored.
  void setValue(bool value);
  void setEnabled(bool enabled) override;

  // The hosted native switch; 0 for the drawn form and before Open.
  objc::Handle NSSwitchHandle = 0;

  virtual void fireAction();
  // The fill of a drawn switch that is on, from the system's accent colour.
  static void updateSelectionColor();

  void animationUpdate(const std::string& identifier, double progress, const services::Variant& startValue,
                       const services::Variant& endValue, services::TKAnimator& animator) override;
  void animationCompleted(const std::string& identifier, services::TKAnimator& animator) override;

  void gesture_rotate(objc::Handle, objc::Handle) override {}
  void gesture_magnify(objc::Handle, objc::Handle) override {}
  void gesture_smartMagnify(objc::Handle, objc::Handle) override {}
  // Fills the track's outline: the keyboard focus ring follows it.
  bool drawFocusRingMask(objc::Handle view) override;
  bool disableBoundsClipping(objc::Handle) override { return false; }
  void viewDidChangeEffectiveAppearance(objc::Handle) override { updateSelectionColor(); }
  void viewDidChangeBackingProperties(objc::Handle) override {}

  void open() override;
  void close() override;

  // The left edge of the knob in points from the track's left edge: 1 off,
  // 17 on, between while it slides or is dragged.
  double knobPosition() const;

  // Shared by every switch: whether the native form is in use (from the
  // first Open of a switch on a system with the native class on), and the
  // fill of a drawn switch that is on.
  static bool useNative();
  static crv::Color selectionColor();

  // For tests of the drawn form: while one lives, the system counts as one
  // without the native switch class, so that the switches that open draw
  // themselves whatever opened before; after it, the earlier form holds.
  class DrawnFormScope {
   public:
    DrawnFormScope();
    DrawnFormScope(const DrawnFormScope&) = delete;
    DrawnFormScope& operator=(const DrawnFormScope&) = delete;
    ~DrawnFormScope();

   private:
    bool keptUseNative_;
    std::string keptClassName_;
  };
  // The body of TKSwitchv2's action: (the receiving native switch, the
  // selector, the sender); always false.
  static bool handleAction(objc::Handle receiver, objc::Handle selector, objc::Handle sender);
  // The hosted native switch's drawing: the drawn switch's look, its knob at
  // knobPosition, so that on reads as on (the native class's own drawing
  // shows both states alike).
  void paintNative(crv::Graphics& g);

 protected:
  // The native switch takes the keys where there is one (the space bar and
  // Return reach the switch through it); the canvas otherwise. Either only
  // while the switch allows focus.
  id focusView() const override;

 private:
  void openNative(Class nativeClass);
  void paint(crv::Graphics& g);
  // The track, its fill when on in an active window, and the knob.
  void drawSwitch(crv::Graphics& g, bool on, double knobPosition);
  bool mouseDown(int x, int y);
  void mouseDrag(int x, int y);
  void mouseUp(int x, int y);
  bool keyDown(const std::string& key);
  void slideKnob(double from, double to);
  // A user's change of the native switch: the knob slides from the end it
  // left, then the owner hears Action.
  void nativeChangedByUser();
  // Ends a slide of the native switch's knob: it shows its state's end.
  void endNativeSlide();
  void redrawKnob();
  std::string appearanceName() const;
  bool windowIsActive() const;

  struct Shared {
    bool useNative = false;
    crv::Color selectionColor = crv::kBlack;  // until first computed
    std::string nativeSwitchClassName = "NSSwitch";
  };
  static Shared& shared();

  bool mvalue = false;
  double knobPosition_ = switch_geometry::kKnobOff;
  bool nativeSliding_ = false;  // the native switch's knob is drawn at knobPosition_
  double knobActualX_ = 0;
  SwitchTracking tracking_;
  objc::Ref nativeSwitch_;  // the creation reference; the canvas view holds it too
};

}  // namespace controls
