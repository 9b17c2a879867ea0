#pragma once
// A control: a native view inside a window's content. Geometry is in the
// coordinates of the control's host, top-left origin: the window's content, or
// the container control it was made in (see ContainerControl.h). A control may
// sit inside another control of the same host (a group box, a canvas); its
// position stays in the host's coordinates.
//
// Events are raised synchronously inside the operation that causes them; an
// event without a handler is skipped, and an exception raised by a handler
// passes to the code that caused the event.

#include "BoundsFieldSetters.h"
#include "Edges.h"
#include "FrameConversion.h"
#include "objc/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace crv {

class ContainerControl;
class Window;

class Control : public std::enable_shared_from_this<Control>, public BoundsFieldSetters<Control> {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  // Raised once when the control opens (before its window's or container's
  // own Opening), and once when its window closes.
  std::function<void()> Opening;
  std::function<void()> Closing;

  id native() const { return view_.get(); }
  objc::Handle Handle() const { return view_.handle(); }
  // The window that owns the control; none once the window is gone.
  Window* parentWindow() const { return window_; }
  // The container control whose coordinates Left and Top are in (none: the
  // window's content).
  ContainerControl* Host() const { return host_; }
  // The control whose view holds this one; none when it lies directly in its
  // host.
  Control* Parent() const { return parent_; }
  // Moves the control into `parent` (none: back into its host), keeping its
  // place on screen; `slot` picks the part of a parent that has several (a
  // page panel's panels). The parent must be another control of the same
  // host, or the host itself; InvalidArgumentException otherwise.
  void setParent(Control* parent, int slot = 0);

  // The name and index by which a window or container finds the control;
  // members of a control set share a name and differ by index (-1: no set).
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  void setName(std::string name, int index = -1);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  base::IntRect Bounds() const;
  void setBounds(const base::IntRect& bounds);
  // setLeft, setTop, setWidth, setHeight: BoundsFieldSetters.

  // Which edges keep their distance to the parent's edges when the parent is
  // resized; locking both edges of an axis stretches the control on it.
  // Controls start locked left and top.
  bool LockLeft() const { return lockLeft_; }
  bool LockTop() const { return lockTop_; }
  bool LockRight() const { return lockRight_; }
  bool LockBottom() const { return lockBottom_; }
  void setLockLeft(bool lock);
  void setLockTop(bool lock);
  void setLockRight(bool lock);
  void setLockBottom(bool lock);
  // Locks exactly these edges and frees the others.
  void setLockedEdges(Edges locked);

  bool Visible() const;
  void setVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  void Invalidate();

  // Keyboard focus order within the control's parent: the Tab key visits the
  // tab stops of a window in this order (a control's children right after it).
  int TabIndex() const { return tabIndex_; }
  void setTabIndex(int index);
  bool TabStop() const { return tabStop_; }
  void setTabStop(bool stop);

  // The view that takes keyboard focus for the control; none for a control
  // that takes none.
  virtual id focusView() const { return native(); }
  // Gives the control its window's keyboard focus, where it takes it (a
  // field's text is selected as it takes it): the one call by which a window
  // hands a control the keys, its first one as it opens included.
  void SetFocus();

  std::string Tooltip() const;
  void setTooltip(const std::string& text);

  // Raises Opening, then Closing, once each (a window does it for its
  // controls; a control made after its window opened is opened by its maker).
  virtual void open();
  virtual void close();
  bool IsOpen() const { return opened_ && !closed_; }

  // The control of a native view (none for other views).
  static Control* fromNative(id view);

 protected:
  explicit Control(Window& window);
  // Takes over the control's view and puts it in the window's content at
  // `bounds`; derived constructors call it once.
  void attachView(objc::Ref view, const base::IntRect& bounds);
  // The view that takes the control's children in a slot (a group box's
  // content view, a page panel's panel).
  virtual id childView(int /*slot*/) const { return native(); }
  // The native control's action (a click, a chosen row ...), for controls
  // whose view sends it to the class library's shared target.
  virtual void nativeAction() {}
  // The native text of the control changed under the user's hands.
  virtual void nativeTextChanged() {}
  // Makes the control's view send its action (and, for text, its changes) to
  // the shared target, which calls nativeAction / nativeTextChanged.
  void routeNativeAction();
  void routeNativeTextChanges();
  // Links the window's tab stops again: the control's place in the order or
  // its focus view changed.
  void keyOrderChanged();

 private:
  friend class Window;
  friend class ContainerControl;
  friend class ControlTarget;
  virtual void detachFromWindow();
  // Takes `control` out of `controls` (a window's or a container's own), out
  // of its superview and off its window; false when it is not among them.
  static bool takeControl(std::vector<std::shared_ptr<Control>>& controls, Control& control);
  // The control of that name and index among `controls`; none when missing.
  static Control* controlNamedIn(const std::vector<std::shared_ptr<Control>>& controls, const std::string& name,
                                 int index);
  // The view the control's Left and Top are measured in.
  id hostView() const;
  void moveIntoHost(ContainerControl& host);
  void applyLocks();
  void releaseTarget();

  Window* window_;
  ContainerControl* host_ = nullptr;
  Control* parent_ = nullptr;
  int parentSlot_ = 0;
  objc::Ref view_;
  objc::Ref target_;  // the shared target object, when the view sends actions
  std::string name_;
  int index_ = -1;
  int tabIndex_ = 0;
  bool tabStop_ = true;
  bool lockLeft_ = true, lockTop_ = true, lockRight_ = false, lockBottom_ = false;
  bool enabled_ = true;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace crv
