#include "TextArea.h"

#include "TopLevelGuard.h"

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

namespace {

constexpr const char* kOwner = "owner";

// The text view asks its delegate what a click on a link does.
signed char clickedOnLink(id self, SEL, id, id link, unsigned long characterIndex) {
  auto* area = static_cast<TextArea*>(objc::ivarPointer(self, kOwner));
  if (area == nullptr || !area->LinkClicked) return 0;
  return runGuardedOr(false, [&] { return area->LinkClicked(link, characterIndex); }) ? 1 : 0;
}

Class textViewDelegateClass() {
  static Class cls = objc::ClassBuilder("CRVTextViewDelegate", "NSObject")
                         .pointerIvar(kOwner)
                         .method("textView:clickedOnLink:atIndex:", &clickedOnLink)
                         .build();
  return cls;
}

}  // namespace

TextArea::TextArea(Window& window, const base::IntRect& bounds) : Control(window) {
  constexpr unsigned long kWidthAndHeightSizable = 2 | 16;
  const objc::NSRect frame = objc::toNative(base::DoubleRect({}, bounds.size.toType<double>()));
  objc::Ref scrollView = objc::Ref::adopt(objc::send(objc::send(scrollViewClass(), "alloc"), "initWithFrame:", frame));
  objc::send<void>(scrollView.get(), "setHasVerticalScroller:", YES);
  objc::send<void>(scrollView.get(), "setHasHorizontalScroller:", NO);
  objc::send<void>(scrollView.get(), "setBorderType:", 1UL);  // NSLineBorder

  objc::NSSize content = objc::send<objc::NSSize>(scrollView.get(), "contentSize");
  objc::NSRect textFrame{{0, 0}, content};
  textView_ = objc::Ref::adopt(objc::send(objc::send(textViewClass(), "alloc"), "initWithFrame:", textFrame));
  objc::send<void>(textView_.get(), "setVerticallyResizable:", YES);
  objc::send<void>(textView_.get(), "setHorizontallyResizable:", NO);
  objc::send<void>(textView_.get(), "setAutoresizingMask:", kWidthAndHeightSizable);
  objc::send<void>(textView_.get(), "setMinSize:", objc::NSSize{0, content.height});
  objc::send<void>(textView_.get(), "setMaxSize:", objc::NSSize{1.0e7, 1.0e7});
  id container = objc::send(textView_.get(), "textContainer");
  objc::send<void>(container, "setWidthTracksTextView:", YES);
  objc::send<void>(scrollView.get(), "setDocumentView:", textView_.get());
  delegate_ = objc::Ref::adopt(objc::allocInit(class_getName(textViewDelegateClass())));
  objc::setIvarPointer(delegate_.get(), kOwner, this);
  objc::send<void>(textView_.get(), "setDelegate:", delegate_.get());
  attachView(std::move(scrollView), bounds);
}

// The text view keeps its delegate unretained: it forgets it before the
// delegate goes, and the delegate forgets this area.
TextArea::~TextArea() {
  objc::send<void>(textView_.get(), "setDelegate:", id{nil});
  objc::setIvarPointer(delegate_.get(), kOwner, nullptr);
}

std::string TextArea::text() const { return objc::toString(objc::send(textView_.get(), "string")); }

void TextArea::setText(const std::string& text) {
  objc::send<void>(textView_.get(), "setString:", objc::nsString(text));
}

bool TextArea::readOnly() const { return objc::send<BOOL>(textView_.get(), "isEditable") == NO; }

void TextArea::setReadOnly(bool readOnly) {
  objc::send<void>(textView_.get(), "setEditable:", objc::toBOOL(!readOnly));
}

id TextArea::clipView() const { return objc::send(native(), "contentView"); }

}  // namespace crv
