#pragma once
// A colour-picking control: a canvas that hosts the system's native colour
// well, which opens the shared colour panel by itself. The user's colour
// changes raise colorChanged; setting the colour from code raises nothing.
// Each well sends its action to a small native target object of the
// run-time class TKColorWellDelegate, made at Open and released at Close,
// which leads back to the well through one map shared by every well.

#include "corvane/Canvas.h"
#include "corvane/PackedColor.h"
#include "objc/Ref.h"

#include <functional>

namespace controls {

class NSColorWell : public crv::Canvas {
 public:
  NSColorWell(crv::Window& window, const base::IntRect& bounds);
  ~NSColorWell() override;

  std::function<void()> colorChanged;

  // The colour in the class library's form; before Open, opaque black.
  crv::Color corvaneColor() const;
  void setCorvaneColor(crv::Color color);
  // The colour as a native colour object; 0 before Open.
  objc::Handle NSColorValue() const;
  void setNSColorValue(objc::Handle color);
  // The hosted native well; 0 before Open.
  objc::Handle NSColorWellHandle() const { return mNSColorWell.handle(); }
  // Whether the shared colour panel serves this well.
  bool active() const;
  void setEnabled(bool enabled) override;
  // Makes the shared colour panel serve this well alone.
  virtual void activate();

  // Whether the shared colour panel (and so every well) offers opacity.
  static void setShowsAlpha(bool shows);
  // The body of TKColorWellDelegate's action: (the receiving target object,
  // the selector, the sender); always false.
  static bool handleAction(objc::Handle receiver, objc::Handle selector, objc::Handle sender);

  void open() override;
  void close() override;

 private:
  void disconnect();

  objc::Ref mNSColorWell;
  objc::Ref myDelegate;
};

}  // namespace controls
