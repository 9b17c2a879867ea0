#pragma once
// A control whose view the program draws and which reports the mouse and
// keys: the common ground of canvases and container controls. Its native view
// is of class CRVCanvasView. Positions in events are view points, top-left.

#include "ControlObject.h"
#include "FocusRing.h"
#include "PackedColor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace crv {

class DragItem;
class Graphics;
class DrawnViewTarget;

class DrawnControl : public Control {
 public:
  ~DrawnControl() override;

  std::function<void(Graphics&)> Paint;
  // True takes the mouse: the drag and release that follow are reported.
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseDrag;
  std::function<void(int x, int y)> MouseUp;
  std::function<void(int x, int y)> DoubleClick;
  std::function<void(int x, int y)> MouseMove;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;
  // Deltas in lines, positive towards the bottom and the right; true: handled
  // (unhandled wheel events go on to the view's parent).
  std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
  // True takes the key.
  std::function<bool(const std::string& key)> KeyDown;
  // Raised after the control's size changed.
  std::function<void()> Resized;

  // Drops, of the kinds the control accepts (below). DragEnter answers true
  // to refuse the drag; DragExit follows when it leaves, DropObject when it
  // is dropped. The action is the item's DragAction.
  std::function<bool(DragItem& item, int action)> DragEnter;
  std::function<void(DragItem& item, int action)> DragExit;
  std::function<void(DragItem& item, int action)> DropObject;
  void AcceptTextDrop();
  // Files of a type: an extension ("png", ".png") or a type identifier whose
  // last part is one ("public.png"); "*" and "????" take every file.
  void AcceptFileDrop(const std::string& fileType);
  // Raw data of a kind the program names (DragItem::setRawData).
  void AcceptRawDataDrop(const std::string& kind);

  // A transparent control lets what lies behind show where Paint draws
  // nothing; an opaque one fills its area first when it erases its
  // background (with BackgroundColor when it has one, else its window's).
  bool Transparent() const { return transparent_; }
  void setTransparent(bool transparent);
  bool EraseBackground() const { return eraseBackground_; }
  void setEraseBackground(bool erase) { eraseBackground_ = erase; }
  bool HasBackgroundColor() const { return hasBackgroundColor_; }
  void setHasBackgroundColor(bool has);
  Color BackgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color);
  // What the control fills its area with before Paint: its background colour
  // when it has one, else its window's when it is opaque and erases its
  // background; none while it lets what lies behind it show.
  std::optional<Color> Fill() const;
  // What the keys need of a drawn control the user works: a Tab stop that a
  // click or the Tab key gives the keys, showing the focus ring while it has
  // them in the key window, round the outline `ring` answers (its bounds,
  // square, without one). The one call that makes a drawn control a Tab stop.
  void makeTabStop(std::function<FocusRingShape()> ring = {});

  // Whether a click or the Tab key gives the control keyboard focus.
  bool AllowFocus() const { return allowFocus_; }
  void setAllowFocus(bool allow);
  // Whether the control shows the focus ring (FocusRing.h) over its drawing
  // while it has the keys in the key window.
  bool AllowFocusRing() const { return allowFocusRing_; }
  void setAllowFocusRing(bool allow);
  // Whether the control has its window's keyboard focus (SetFocus gives it).
  bool HasFocus() const;

  // False lets clicks, the wheel and drags through to what lies under the
  // control (a highlight laid over other views).
  bool TakesPointer() const { return takesPointer_; }
  void setTakesPointer(bool takes) { takesPointer_ = takes; }

  // Asks for a Paint of the whole control.
  void Invalidate(bool eraseBackground = true);

  // What the last paint left visible (control points, top-left), while the
  // window is not opaque: the window's shape keeps to it.
  const std::vector<base::IntRect>& PaintedArea() const { return painted_; }

 protected:
  DrawnControl(Window& window, const base::IntRect& bounds);
  id focusView() const override { return allowFocus_ ? native() : nil; }
  // Where the focus ring goes, in the control's points: the outline given to
  // makeTabStop, else the control's bounds, square.
  FocusRingShape focusRingShape() const;

 private:
  friend class DrawnViewTarget;
  friend class DragItem;
  void paintInto(Graphics& g);
  void registerDragType(const std::string& type);
  // Whether a drag carries something the control accepts.
  bool takesDrag(const DragItem& item) const;
  // Native drag and drop (DrawnControlDrops.cpp): answers the operation
  // taken, 0 for a refusal.
  unsigned long dragEntered(id draggingInfo);
  void dragExited(id draggingInfo);
  bool dragPerformed(id draggingInfo);
  void beginDrag() { dragAccepted_ = false; }
  bool endDrag() const { return dragAccepted_; }

  std::unique_ptr<DrawnViewTarget> target_;  // the view's callbacks
  bool transparent_ = true;
  bool eraseBackground_ = true;
  bool hasBackgroundColor_ = false;
  Color backgroundColor_ = kWhite;
  bool allowFocus_ = true;
  bool allowFocusRing_ = false;
  std::function<FocusRingShape()> ringShape_;
  bool takesPointer_ = true;
  std::vector<std::string> dragTypes_;
  std::vector<std::string> fileTypes_;
  unsigned long dragAnswer_ = 0;  // the answer to the drag now over the control
  bool dragAccepted_ = false;     // the drag this control started was taken
  std::vector<base::IntRect> painted_;
};

}  // namespace crv
