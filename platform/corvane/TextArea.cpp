#include "TextArea.h"

#include "objc/ClassBuilder.h"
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

TextArea::TextArea(objc::NSRect frame) {
  constexpr unsigned long kWidthAndHeightSizable = 2 | 16;
  scrollView_ = objc::Ref::adopt(
      objc::send(objc::send(scrollViewClass(), "alloc"), "initWithFrame:", frame));
  objc::send<void>(scrollView_.get(), "setHasVerticalScroller:", static_cast<signed char>(1));
  objc::send<void>(scrollView_.get(), "setHasHorizontalScroller:", static_cast<signed char>(0));
  objc::send<void>(scrollView_.get(), "setBorderType:", 1UL);  // NSLineBorder

  objc::NSSize content = objc::send<objc::NSSize>(scrollView_.get(), "contentSize");
  objc::NSRect textFrame{{0, 0}, content};
  textView_ = objc::Ref::adopt(objc::send(objc::send(textViewClass(), "alloc"), "initWithFrame:", textFrame));
  objc::send<void>(textView_.get(), "setVerticallyResizable:", static_cast<signed char>(1));
  objc::send<void>(textView_.get(), "setHorizontallyResizable:", static_cast<signed char>(0));
  objc::send<void>(textView_.get(), "setAutoresizingMask:", kWidthAndHeightSizable);
  objc::send<void>(textView_.get(), "setMinSize:", objc::NSSize{0, content.height});
  objc::send<void>(textView_.get(), "setMaxSize:", objc::NSSize{1.0e7, 1.0e7});
  id container = objc::send(textView_.get(), "textContainer");
  objc::send<void>(container, "setWidthTracksTextView:", static_cast<signed char>(1));
  objc::send<void>(scrollView_.get(), "setDocumentView:", textView_.get());
}

TextArea::~TextArea() { placeIn(nil); }

std::string TextArea::text() const { return objc::toString(objc::send(textView_.get(), "string")); }

void TextArea::setText(const std::string& text) {
  objc::send<void>(textView_.get(), "setString:", objc::nsString(text));
}

bool TextArea::readOnly() const { return objc::send<signed char>(textView_.get(), "isEditable") == 0; }

void TextArea::setReadOnly(bool readOnly) {
  objc::send<void>(textView_.get(), "setEditable:", static_cast<signed char>(readOnly ? 0 : 1));
}

void TextArea::placeIn(id superview) {
  if (superview == nil) {
    objc::send<void>(scrollView_.get(), "removeFromSuperview");
  } else {
    objc::send<void>(superview, "addSubview:", scrollView_.get());
  }
}

id TextArea::clipView() const { return objc::send(scrollView_.get(), "contentView"); }

}  // namespace crv
