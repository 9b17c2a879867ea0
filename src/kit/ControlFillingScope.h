#pragma once
// Holds a window's updating flag raised while the window fills its controls
// itself, and puts back the value it found on every way out, a failure
// included: a flag left raised would silence every handler of the window.

namespace Pelkit {

class ControlFillingScope {
 public:
  explicit ControlFillingScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ControlFillingScope(const ControlFillingScope&) = delete;
  ControlFillingScope& operator=(const ControlFillingScope&) = delete;
  ~ControlFillingScope() { flag_ = previous_; }

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace Pelkit
