#include "TextArea.h"

#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Strings.h"

namespace crv {

Class scrollViewClass() {
  static Class cls = objc::ClassBuilder("CRVScrollView", "NSScrollView").build();
  return cls;
}

Class textViewClass() {
  static Class cls = objc::ClassBuilder("CRVTextView", "NSTextView").build();
  return cls;
}

TextArea::TextArea(Window& window, const Rect& bounds) : Control(window) {
  constexpr unsigned long kWidthAndHeightSizable = 2 | 16;
  const objc::NSRect frame{{0, 0}, {static_cast<double>(bounds.width), static_cast<double>(bounds.height)}};
  objc::Ref scrollView = objc::Ref::adopt(objc::send(objc::send(scrollViewClass(), "alloc"), "initWithFrame:", frame));
  objc::send<void>(scrollView.get(), "setHasVerticalScroller:", static_cast<signed char>(1));
  objc::send<void>(scrollView.get(), "setHasHorizontalScroller:", static_cast<signed char>(0));
  objc::send<void>(scrollView.get(), "setBorderType:", 1UL);  // NSLineBorder

  objc::NSSize content = objc::send<objc::NSSize>(scrollView.get(), "contentSize");
  objc::NSRect textFrame{{0, 0}, content};
  textView_ = objc::Ref::adopt(objc::send(objc::send(textViewClass(), "alloc"), "initWithFrame:", textFrame));
  objc::send<void>(textView_.get(), "setVerticallyResizable:", static_cast<signed char>(1));
  objc::send<void>(textView_.get(), "setHorizontallyResizable:", static_cast<signed char>(0));
  objc::send<void>(textView_.get(), "setAutoresizingMask:", kWidthAndHeightSizable);
  objc::send<void>(textView_.get(), "setMinSize:", objc::NSSize{0, content.height});
  objc::send<void>(textView_.get(), "setMaxSize:", objc::NSSize{1.0e7, 1.0e7});
  id container = objc::send(textView_.get(), "textContainer");
  objc::send<void>(container, "setWidthTracksTextView:", static_cast<signed char>(1));
  objc::send<void>(scrollView.get(), "setDocumentView:", textView_.get());
  attachView(std::move(scrollView), bounds);
}

std::string TextArea::text() const { return objc::toString(objc::send(textView_.get(), "string")); }

void TextArea::setText(const std::string& text) {
  objc::send<void>(textView_.get(), "setString:", objc::nsString(text));
}

bool TextArea::readOnly() const { return objc::send<signed char>(textView_.get(), "isEditable") == 0; }

void TextArea::setReadOnly(bool readOnly) {
  objc::send<void>(textView_.get(), "setEditable:", static_cast<signed char>(readOnly ? 0 : 1));
}

id TextArea::clipView() const { return objc::send(native(), "contentView"); }

}  // namespace crv
