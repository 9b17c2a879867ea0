/*
 * Implements the one-line text field on a native NSTextField subclass whose +cellClass answers a
 * custom cell class, so each field made from it gets a cell that draws the hint itself. The
 * constructor sets the field up as editable and bezeled, attaches it, calls
 * routeNativeTextChanges, and then sets the initial text. TextChange is raised directly by setText
 * and by nativeTextChanged.
 */
#include "TextField.h"

#include "NativeControlViews.h"
#include "TopLevelGuard.h"
#include "Window.h"
#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Strings.h"
#include "objc/ns/TextField.h"

namespace crv {
namespace {

// The hint of an empty field that is not being edited, in the disabled
// text colour. (The cell draws its own only while it holds no text at all,
// not after the text has been emptied.)
void drawInterior(id self, SEL selector, objc::NSRect frame, id view) {
  // The standard drawing runs first so the hint is painted over the cell's own interior. The rest
  // is guarded so an exception never escapes into native drawing.
  objc::sendSuper<void, objc::NSRect, id>(self, objc::classNamed("NSTextFieldCell"), selector, frame, view);
  runGuarded([&] {
    const ns::Cell cell(self);
    id hint = cell.placeholderString();
    // There is nothing to draw without a non-empty hint, or when the cell holds any text.
    if (hint == nil || ns::String(hint).length() == 0 || !cell.stringValue().empty()) return;
    // While the field is being edited, its field editor has the text, so no hint is drawn even
    // when the text is empty.
    if (view != nil && objc::isKindOf(view, "NSTextField") && ns::TextField(view).currentEditor() != nil) return;
    // Drains the dictionary and the autoreleased attributed string made for this one draw.
    objc::AutoreleasePool pool;
    id attributes = objc::send(objc::classObject("NSMutableDictionary"), "dictionary");
    objc::send<void, id, id>(attributes, "setObject:forKey:", cell.font(), objc::nsString("NSFont"));
    objc::send<void, id, id>(attributes, "setObject:forKey:",
                             objc::send(objc::classObject("NSColor"), "disabledControlTextColor"),
                             objc::nsString("NSColor"));
    id text = objc::send(objc::send<id, id, id>(objc::send(objc::classObject("NSAttributedString"), "alloc"),
                                                "initWithString:attributes:", hint, attributes),
                         "autorelease");
    // The hint goes in the same title rectangle the cell uses for its text, so it lines up with
    // typed text.
    const auto place = cell.titleRectForBounds(objc::fromNative(frame));
    objc::send<void, objc::NSRect>(text, "drawInRect:", objc::toNative(place));
  });
}

Class cellClass() {
  static Class cls = objc::ClassBuilder("CRVTextFieldCell", "NSTextFieldCell")
                         .method("drawInteriorWithFrame:inView:", &drawInterior)
                         .build();
  return cls;
}

// Implements +cellClass; the receiver and selector arguments are not used.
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
  // Scrollable lets text wider than the field scroll sideways within its one line.
  ns::Cell(field.cell()).setScrollable(true);
  attachView(std::move(view), bounds);
  routeNativeTextChanges();
  // Drains the objects autoreleased while the initial text is set.
  objc::AutoreleasePool pool;
  field.setStringValue(text);
}

std::string TextField::Text() const { return fieldOf(*this).stringValue(); }

void TextField::setText(const std::string& text) {
  {
    objc::AutoreleasePool pool;
    fieldOf(*this).setStringValue(text);
  }
  // Raised after the pool's scope, on every call, even when the new text equals the old one.
  if (TextChange) TextChange();
}

std::string TextField::Hint() const { return ns::String(ns::Cell(fieldOf(*this).cell()).placeholderString()).text(); }

void TextField::setHint(const std::string& hint) {
  objc::AutoreleasePool pool;
  ns::Cell(fieldOf(*this).cell()).setPlaceholderString(hint);
  // The cell draws the hint itself, so the control is invalidated to show the new one.
  Invalidate();
}

bool TextField::ReadOnly() const { return !fieldOf(*this).isEditable(); }
void TextField::setReadOnly(bool readOnly) { fieldOf(*this).setEditable(!readOnly); }

void TextField::SetFocus() {
  // A field with no parent window is left alone; the BOOL answer of makeFirstResponder: is
  // ignored.
  if (Window* window = parentWindow()) objc::send<BOOL, id>(window->native(), "makeFirstResponder:", native());
}

// While the field is edited the window's first responder is its field
// editor, whose delegate is the field.
bool TextField::HasFocus() const {
  Window* window = parentWindow();
  if (window == nullptr) return false;
  id responder = objc::send(window->native(), "firstResponder");
  if (responder == native()) return true;
  // The first responder can be any responder, so respondsTo is checked before delegate is sent.
  return responder != nil && objc::respondsTo(responder, "delegate") && objc::send(responder, "delegate") == native();
}

void TextField::setEnabled(bool enabled) {
  // The native field is updated first, then the base class records the state.
  fieldOf(*this).setEnabled(enabled);
  Control::setEnabled(enabled);
}

void TextField::nativeTextChanged() {
  if (TextChange) TextChange();
}

}  // namespace crv
