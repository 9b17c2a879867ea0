#pragma once
// The class library's progress bar and progress wheel: native progress
// indicators, a bar from 0 to a maximum (or an indeterminate one, whose
// stripes move) and a spinning wheel that turns for as long as it exists.
// Hidden, either draws nothing and keeps no timer running.

#include "ControlObject.h"

namespace crv {

class ProgressBar : public Control {
 public:
  ProgressBar(Window& window, const base::IntRect& bounds);
  // An indeterminate bar's stripes are a timer that would outlive it.
  ~ProgressBar() override;

  double Maximum() const;
  void setMaximum(double maximum);
  // Kept within 0..Maximum.
  double Value() const;
  void setValue(double value);
  bool Indeterminate() const;
  void setIndeterminate(bool indeterminate);

  id focusView() const override { return nil; }
};

class ProgressWheel : public Control {
 public:
  ProgressWheel(Window& window, const base::IntRect& bounds);
  ~ProgressWheel() override;

  id focusView() const override { return nil; }
};

}  // namespace crv
