/*
 * A borderless, non-editable NSTextField that shows text. The label keeps its own font name, size,
 * boldness, colour and alignment. applyFont puts them back on the field each time plain text is
 * set, so every font setter applies its change by setting the current text again.
 */
#include "Label.h"

#include "objc/ns/TextField.h"

namespace crv {
namespace {

constexpr unsigned long kLineBreakByWordWrapping = 0;
constexpr unsigned long kLineBreakByClipping = 2;

ns::TextField fieldOf(const Label& label) { return ns::TextField(label.native()); }

}  // namespace

Label::Label(Window& window, const base::IntRect& bounds, const std::string& text) : Control(window) {
  objc::Ref view = makeNativeView("NSTextField", bounds);
  const ns::TextField field(view.get());
  field.setEditable(false);
  field.setSelectable(false);
  field.setBezeled(false);
  field.setBordered(false);
  field.setDrawsBackground(false);
  attachView(std::move(view), bounds);
  setTabStop(false);
  // Single line by default: the text is clipped, not wrapped.
  setMultiline(false);
  applyFont();
  setText(text);
}

std::string Label::Text() const { return fieldOf(*this).stringValue(); }

void Label::setText(const std::string& text) {
  objc::AutoreleasePool pool;
  // Back to plain text: the attributes come from the label's properties.
  applyFont();
  fieldOf(*this).setStringValue(text);
}

// The attributed string's own attributes stay until the next setText or font setter replaces them
// with the label's.
void Label::setAttributedText(id attributedString) { fieldOf(*this).setAttributedStringValue(attributedString); }

void Label::setAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  fieldOf(*this).setAlignment(nativeAlignment(alignment));
}

void Label::setMultiline(bool multiline) {
  multiline_ = multiline;
  const ns::Cell cell(fieldOf(*this).cell());
  cell.setWraps(multiline);
  cell.setScrollable(false);
  // Multiline wraps at words; a single line is clipped. Neither mode scrolls.
  cell.setLineBreakMode(multiline ? kLineBreakByWordWrapping : kLineBreakByClipping);
  Invalidate();
}

bool Label::Selectable() const { return fieldOf(*this).isSelectable(); }
void Label::setSelectable(bool selectable) { fieldOf(*this).setSelectable(selectable); }

void Label::setFontName(const std::string& name) {
  fontName_ = name;
  // Setting the text again runs applyFont; attributed text becomes plain text.
  setText(Text());
}
void Label::setFontSize(double size) {
  fontSize_ = size;
  setText(Text());
}
void Label::setBold(bool bold) {
  bold_ = bold;
  setText(Text());
}
void Label::setTextColor(Color color) {
  textColor_ = color;
  setText(Text());
}

void Label::applyFont() {
  objc::AutoreleasePool pool;
  const ns::TextField field = fieldOf(*this);
  field.setFont(nativeFont(fontName_, fontSize_, bold_));
  field.setTextColor(nativeColor(textColor_));
  field.setAlignment(nativeAlignment(alignment_));
}

// The native field is switched before the base class records the state.
void Label::setEnabled(bool enabled) {
  fieldOf(*this).setEnabled(enabled);
  Control::setEnabled(enabled);
}

}  // namespace crv
