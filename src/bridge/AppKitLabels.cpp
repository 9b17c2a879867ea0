// The label extensions of the AppKit module: a label's text shown in a
// native colour or font through an attributed string on its native cell.

#include "bridge/AppKit.h"
#include "bridge/Foundation.h"
#include "bridge/LabelStyle.h"
#include "corvane/Label.h"
#include "bridge/ValueConversion.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Control.h"
#include "objc/ns/TextStyle.h"

namespace AppKit {
namespace {

using objc::objectOf;

ns::Font labelFont(const LabelProperties& label) {
  if (!isSystemFontName(label.FontName)) {
    if (const ns::Font named = ns::Font::named(label.FontName, label.FontSize)) return named;
  }
  const double size = systemFontSizeForLabel(label.FontName, label.FontSize, ns::Font::smallSystemFontSize());
  return label.Bold ? ns::Font::boldSystem(size) : ns::Font::system(size);
}

// A paragraph style carrying the label's alignment; none for a left-aligned label.
objc::Ref paragraphStyleFor(const LabelProperties& label) {
  auto alignment = nativeParagraphAlignment(label.TextAlignment);
  if (!alignment) return {};
  objc::Ref style = ns::ParagraphStyle::makeDefault();
  ns::ParagraphStyle(style.get()).setAlignment(*alignment);
  return style;
}

// The label's text as a native string; a text that reads back empty is tried
// once more through its UTF-8 form.
id labelText(const std::string& text) {
  id string = objectOf(Foundation::NSString(text));
  if (ns::String(string).length() == 0 && !text.empty()) {
    string = objectOf(Foundation::NSString(std::string(text.c_str())));
  }
  return string != nil ? string : objc::nsString("");
}

void setOnCell(const LabelProperties& label, id attributed) {
  ns::Cell(ns::Control(objectOf(label.viewHandle)).cell()).setAttributedStringValue(attributed);
}

}  // namespace

LabelProperties propertiesOf(const crv::Label& label) {
  return LabelProperties{label.Text(), label.FontName(), static_cast<float>(label.FontSize()), label.Bold(),
                         static_cast<int>(label.Alignment()), label.Handle()};
}

void setTextNSColor(const LabelProperties& label, Handle color) {
  objc::guarded([&] {
    const ns::MutableDictionary attributes = ns::MutableDictionary::make(3);
    attributes.setObject(labelFont(label).get(), "NSFont");
    if (color != 0) attributes.setObject(objectOf(color), "NSColor");
    if (const objc::Ref style = paragraphStyleFor(label)) attributes.setObject(style.get(), "NSParagraphStyle");
    const objc::Ref attributed = ns::AttributedString::make(labelText(label.Text), attributes.get());
    setOnCell(label, attributed.get());
  });
}

void useNSFont(const LabelProperties& label, Handle font, Handle color) {
  objc::guarded([&] {
    const objc::Ref style = paragraphStyleFor(label);
    id textColor = color != 0 ? objectOf(color) : ns::Color::labelColor().get();
    id attributed = bridge::NSAttributedString(label.Text, objectOf(font), textColor, style.get());
    if (attributed != nil) setOnCell(label, attributed);
  });
}

}  // namespace AppKit
