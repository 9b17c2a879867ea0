#pragma once
// A control without a view (observers and bridges placed in a window): the
// window owns and lists it like any other control; it has Open and Close and
// draws nothing.

#include "ControlObject.h"
#include "WindowObject.h"

namespace crv {

class NonVisualControl : public Control {
 public:
  explicit NonVisualControl(Window& window);

  // Raises the Open event once; the window that places the control calls it
  // once the control is made (a shared object, so it can hand out weak
  // references to itself).
  void Open();
  // Raises the Close event once, after Open; later calls do nothing. The
  // window's native close runs it too.
  void Close();
  bool IsOpen() const { return opened_ && !closed_; }

 protected:
  virtual void Event_Open() {}
  virtual void Event_Close() {}

 private:
  bool opened_ = false;
  bool closed_ = false;
};

// Makes a control of class C in `window` and opens it.
template <typename C, typename... Args>
std::shared_ptr<C> placeNonVisual(Window& window, Args&&... args) {
  std::shared_ptr<C> control = window.add<C>(std::forward<Args>(args)...);
  control->Open();
  return control;
}

}  // namespace crv
