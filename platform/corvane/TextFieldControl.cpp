#include "TextFieldControl.h"

#include "NativeControlViews.h"
#include "TopLevelGuard.h"
#include "WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/TextField.h"
#include "objc/ns/TextStyle.h"
#include "objc/ns/TextView.h"
#include "objc/ns/Window.h"

namespace crv {
namespace {

// The hint of an empty field that is not being edited, in the disabled
// text colour. (The cell draws its own only while it holds no text at all,
// not after the text has been emptied.)
void drawInterior(id self, SEL selector, objc::NSRect frame, id view) {
  objc::sendSuper<void, objc::NSRect, id>(self, objc::classNamed("NSTextFieldCell"), selector, frame, view);
  runGuarded([&] {
    const ns::Cell cell(self);
    id hint = cell.placeholderString();
    if (hint == nil || ns::String(hint).length() == 0 || !cell.stringValue().empty()) return;
    if (view != nil && objc::isKindOf(view, "NSTextField") && ns::TextField(view).currentEditor() != nil) return;
    objc::AutoreleasePool pool;
    const ns::MutableDictionary attributes = ns::MutableDictionary::make();
    attributes.setObject(cell.font(), "NSFont");
    attributes.setObject(ns::Color::disabledControlTextColor().get(), "NSColor");
    const ns::AttributedString text(ns::AttributedString::make(hint, attributes.get()).autorelease());
    const auto place = cell.titleRectForBounds(objc::fromNative(frame));
    text.drawInRect(place);
  });
}

Class cellClass() {
  static Class cls = objc::ClassBuilder("CRVTextFieldCell", "NSTextFieldCell")
                         .method("drawInteriorWithFrame:inView:", &drawInterior)
                         .build();
  return cls;
}

Class answerCellClass(Class, SEL) { return cellClass(); }

ns::TextField fieldOf(const TextField& field) { return ns::TextField(field.native()); }

}  // namespace

Class textFieldClass() {
  static Class cls =
      objc::ClassBuilder("CRVTextField", "NSTextField").classMethod("cellClass", &answerCellClass).build();
  return cls;
}

TextField::TextField(Window& window, const base::IntRect& bounds, const std::string& text) : Control(window) {
  objc::Ref view = makeNativeView(textFieldClass(), bounds);
  const ns::TextField field(view.get());
  field.setEditable(true);
  field.setSelectable(true);
  field.setBezeled(true);
  field.setDrawsBackground(true);
  ns::Cell(field.cell()).setScrollable(true);
  attachView(std::move(view), bounds);
  routeNativeTextChanges();
  objc::AutoreleasePool pool;
  field.setStringValue(text);
}

std::string TextField::Text() const { return fieldOf(*this).stringValue(); }

void TextField::setText(const std::string& text) {
  {
    objc::AutoreleasePool pool;
    fieldOf(*this).setStringValue(text);
  }
  if (TextChange) TextChange();
}

std::string TextField::Hint() const { return ns::String(ns::Cell(fieldOf(*this).cell()).placeholderString()).text(); }

void TextField::setHint(const std::string& hint) {
  objc::AutoreleasePool pool;
  ns::Cell(fieldOf(*this).cell()).setPlaceholderString(hint);
  Invalidate();
}

bool TextField::ReadOnly() const { return !fieldOf(*this).isEditable(); }
void TextField::setReadOnly(bool readOnly) { fieldOf(*this).setEditable(!readOnly); }

// While the field is edited the window's first responder is its field
// editor, whose delegate is the field.
bool TextField::HasFocus() const {
  Window* window = parentWindow();
  if (window == nullptr) return false;
  // While the field edits, its window's field editor has the keyboard, with
  // the field as its delegate.
  const ns::TextView responder(ns::Window(window->native()).firstResponder());
  if (responder.get() == native()) return true;
  return responder && responder.respondsTo("delegate") && responder.delegate() == native();
}

void TextField::setEnabled(bool enabled) {
  fieldOf(*this).setEnabled(enabled);
  Control::setEnabled(enabled);
}

void TextField::nativeTextChanged() {
  if (TextChange) TextChange();
}

}  // namespace crv
