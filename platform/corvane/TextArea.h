#pragma once
// The class library's text area: a scroll view of its native class
// CRVScrollView whose document view is a text view of its native class
// CRVTextView.

#include "ControlObject.h"

#include "objc/Ref.h"

#include <functional>
#include <string>

namespace crv {

class TextArea : public Control {
 public:
  // A text area at `bounds` in the window's content, with a vertical scroll
  // bar. Its native view is the scroll view.
  TextArea(Window& window, const base::IntRect& bounds);
  ~TextArea() override;

  std::string text() const;
  void setText(const std::string& text);
  bool readOnly() const;
  void setReadOnly(bool readOnly);

  id scrollView() const { return native(); }
  id textView() const { return textView_.get(); }
  // The clip view that scrolls the text.
  id clipView() const;

  // Raised when the user clicks a link of the text (a range carrying the
  // native link attribute): the link's value (an NSURL or an NSString) and
  // the character index. Answer true when the click was handled; without a
  // handler, or when it answers false, the click selects as usual.
  std::function<bool(id link, unsigned long characterIndex)> LinkClicked;

 private:
  objc::Ref textView_;
  objc::Ref delegate_;  // the text view's delegate, pointing back here
};

// The native classes CRVScrollView and CRVTextView, registered on first use.
Class scrollViewClass();
Class textViewClass();

}  // namespace crv
