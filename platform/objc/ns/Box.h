#pragma once
// NSBox: a plain filled rectangle among views.

#include "String.h"
#include "View.h"
#include "objc/Ref.h"

namespace ns {

// NSBoxType (an unsigned int here).
enum BoxType : unsigned int {
  BoxPrimary = 0,
  BoxSecondary = 1,
  BoxSeparator = 2,
  BoxOldStyle = 3,
  BoxCustom = 4,
};

// NSTitlePosition (an unsigned int here).
enum TitlePosition : unsigned int {
  NoTitle = 0,
  AtTop = 2,
};

class Box : public View {
 public:
  using View::View;
  // A new box with that frame, owned by the caller.
  static objc::Ref make(const base::DoubleRect& frame) {
    id allocated = sendToClass<"NSBox", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithFrame:">(), objc::toNative(frame)));
  }

  void setBoxType(BoxType type) const { send<void, "setBoxType:">(type); }
  void setBorderWidth(double width) const { send<void, "setBorderWidth:">(width); }
  id fillColor() const { return send<id, "fillColor">(); }
  void setFillColor(id color) const { send<void, "setFillColor:">(color); }
  std::string title() const { return String(send<id, "title">()).text(); }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  void setTitlePosition(TitlePosition position) const { send<void, "setTitlePosition:">(position); }
  // The view inside the box's border and title that holds its content.
  View contentView() const { return View(send<id, "contentView">()); }
};

}  // namespace ns
