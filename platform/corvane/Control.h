#pragma once
// A control: a native view inside a window's content. Geometry is in the
// window's content coordinates, top-left origin.

#include "Geometry.h"
#include "objc/Ref.h"

#include <memory>

namespace crv {

class Window;

class Control : public std::enable_shared_from_this<Control> {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  id native() const { return view_.get(); }
  objc::Handle Handle() const { return view_.handle(); }
  // The window that owns the control; none once the window is gone.
  Window* parentWindow() const { return window_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  base::IntRect Bounds() const;
  void setBounds(const base::IntRect& bounds);
  bool Visible() const;
  void setVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  void Invalidate();

  // The control of a native view (none for other views).
  static Control* fromNative(id view);

 protected:
  explicit Control(Window& window);
  // Takes over the control's view and puts it in the window's content at
  // `bounds`; derived constructors call it once.
  void attachView(objc::Ref view, const base::IntRect& bounds);

 private:
  friend class Window;
  void detachFromWindow();

  Window* window_;
  objc::Ref view_;
  bool enabled_ = true;
};

}  // namespace crv
