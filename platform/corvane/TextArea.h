#pragma once
// The class library's text area: a scroll view of its native class
// CRVScrollView whose document view is a text view of its native class
// CRVTextView.

#include "objc/Geometry.h"
#include "objc/Ref.h"

#include <string>

namespace crv {

class TextArea {
 public:
  // A text area with the given frame in its superview's coordinates, and a
  // vertical scroll bar.
  explicit TextArea(objc::NSRect frame);
  TextArea(const TextArea&) = delete;
  TextArea& operator=(const TextArea&) = delete;
  ~TextArea();

  std::string text() const;
  void setText(const std::string& text);
  bool readOnly() const;
  void setReadOnly(bool readOnly);

  // Adds the area to a native view (a window's content view); nil removes it.
  void placeIn(id superview);

  id scrollView() const { return scrollView_.get(); }
  id textView() const { return textView_.get(); }
  // The clip view that scrolls the text.
  id clipView() const;

 private:
  objc::Ref scrollView_;
  objc::Ref textView_;
};

// The native classes CRVScrollView and CRVTextView, registered on first use.
Class scrollViewClass();
Class textViewClass();

}  // namespace crv
