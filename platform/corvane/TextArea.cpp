/*
 * Builds a text area as a scroll view holding a text view that grows downward and wraps lines at
 * its width, and passes link clicks from the text view to LinkClicked. Both views use native
 * subclasses that are registered on first use. A delegate object holds a raw pointer back to the
 * TextArea in its owner ivar. The constructor sets that pointer and the destructor clears it, so
 * the delegate never points at a destroyed area.
 */
#include "TextArea.h"

#include "TopLevelGuard.h"

#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/TextView.h"

namespace crv {

Class scrollViewClass() {
  // The function-local static registers the class once; later calls reuse it instead of
  // registering the name again.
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
BOOL clickedOnLink(id self, SEL, id, id link, unsigned long characterIndex) {
  // The owner pointer is null before the constructor sets it and after the destructor clears it.
  // In that case, or with no handler, answering NO leaves the click to the text view's usual
  // handling.
  auto* area = static_cast<TextArea*>(objc::ivarPointer(self, kOwner));
  if (area == nullptr || !area->LinkClicked) return NO;
  // If the handler throws, runGuarded reports the exception and the result counts as false, so
  // nothing unwinds through the native caller.
  return objc::toBOOL(runGuardedOr(false, [&] { return area->LinkClicked(link, characterIndex); }));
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
  // The scroll view is sized to the bounds but placed at the origin; attachView gets the full
  // bounds.
  objc::Ref scrollView = ns::View::make(base::DoubleRect({}, bounds.size.toType<double>()), scrollViewClass());
  const ns::ScrollView scroller(scrollView.get());
  scroller.setHasVerticalScroller(true);
  scroller.setHasHorizontalScroller(false);
  scroller.setBorderType(ns::LineBorder);

  // The text view starts at the content size, the area inside the border and scroller.
  const base::DoubleSize content = scroller.contentSize();
  textView_ = ns::View::make(base::DoubleRect({}, content), textViewClass());
  const ns::TextView textView(textView_.get());
  textView.setVerticallyResizable(true);
  textView.setHorizontallyResizable(false);
  textView.setAutoresizingMask(ns::ViewWidthSizable | ns::ViewHeightSizable);
  // A minimum height equal to the visible height makes short text still fill the clip view. The
  // large maximum lets long text grow the view so it scrolls, while the fixed width and tracking
  // container wrap the lines.
  textView.setMinSize({0, content.height});
  textView.setMaxSize({1.0e7, 1.0e7});
  textView.textContainer().setWidthTracksTextView(true);
  scroller.setDocumentView(textView);
  // adopt takes the reference from allocInit; the area keeps the delegate alive because the text
  // view holds it unretained.
  delegate_ = objc::Ref::adopt(objc::allocInit(textViewDelegateClass()));
  objc::setIvarPointer(delegate_.get(), kOwner, this);
  textView.setDelegate(delegate_.get());
  attachView(std::move(scrollView), bounds);
}

// The text view keeps its delegate unretained: it forgets it before the
// delegate goes, and the delegate forgets this area.
TextArea::~TextArea() {
  ns::TextView(textView_.get()).setDelegate(nil);
  objc::setIvarPointer(delegate_.get(), kOwner, nullptr);
}

std::string TextArea::text() const { return ns::TextView(textView_.get()).string(); }

void TextArea::setText(const std::string& text) { ns::TextView(textView_.get()).setString(text); }

bool TextArea::readOnly() const { return !ns::TextView(textView_.get()).isEditable(); }

void TextArea::setReadOnly(bool readOnly) { ns::TextView(textView_.get()).setEditable(!readOnly); }

id TextArea::clipView() const { return ns::ScrollView(native()).contentView().get(); }

}  // namespace crv
