// The label extensions of the AppKit module: a label's text shown in a
// native colour or font through an attributed string on its native cell.

#include "bridge/AppKit.h"
#include "bridge/Foundation.h"
#include "bridge/LabelStyle.h"
#include "corvane/Label.h"
#include "bridge/ValueConversion.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"

namespace AppKit {
namespace {

using objc::objectOf;
using objc::send;

id fontClass() { return objc::classObject("NSFont"); }

id labelFont(const LabelProperties& label) {
  if (!isSystemFontName(label.FontName)) {
    id named = send<id, id, double>(fontClass(), "fontWithName:size:", objc::nsString(label.FontName),
                                    static_cast<double>(label.FontSize));
    if (named != nil) return named;
  }
  double size = systemFontSizeForLabel(label.FontName, label.FontSize, send<double>(fontClass(), "smallSystemFontSize"));
  return send<id, double>(fontClass(), label.Bold ? "boldSystemFontOfSize:" : "systemFontOfSize:", size);
}

// A paragraph style carrying the label's alignment; nil for a left-aligned label.
id paragraphStyleFor(const LabelProperties& label) {
  auto alignment = nativeParagraphAlignment(label.TextAlignment);
  if (!alignment) return nil;
  id style = send(send(objc::classObject("NSParagraphStyle"), "defaultParagraphStyle"), "mutableCopy");
  send<void, long>(style, "setAlignment:", *alignment);
  return send(style, "autorelease");
}

// The label's text as a native string; a text that reads back empty is tried
// once more through its UTF-8 form.
id labelText(const std::string& text) {
  id string = objectOf(Foundation::NSString(text));
  if (send<unsigned long>(string, "length") == 0 && !text.empty()) {
    string = objectOf(Foundation::NSString(std::string(text.c_str())));
  }
  return string != nil ? string : objc::nsString("");
}

void setOnCell(const LabelProperties& label, id attributed) {
  send<void, id>(send(objectOf(label.viewHandle), "cell"), "setAttributedStringValue:", attributed);
}

}  // namespace

LabelProperties propertiesOf(const crv::Label& label) {
  return LabelProperties{label.Text(), label.FontName(), static_cast<float>(label.FontSize()), label.Bold(),
                         static_cast<int>(label.Alignment()), label.Handle()};
}

void setTextNSColor(const LabelProperties& label, Handle color) {
  objc::guarded([&] {
    id attributes = send<id, unsigned long>(objc::classObject("NSMutableDictionary"), "dictionaryWithCapacity:", 1UL);
    send<void, id, id>(attributes, "setObject:forKey:", labelFont(label), objc::nsString("NSFont"));
    if (color != 0) send<void, id, id>(attributes, "setObject:forKey:", objectOf(color), objc::nsString("NSColor"));
    if (id style = paragraphStyleFor(label)) {
      send<void, id, id>(attributes, "setObject:forKey:", style, objc::nsString("NSParagraphStyle"));
    }
    id attributed = send<id, id, id>(send(objc::classObject("NSAttributedString"), "alloc"),
                                     "initWithString:attributes:", labelText(label.Text), attributes);
    setOnCell(label, send(attributed, "autorelease"));
  });
}

void useNSFont(const LabelProperties& label, Handle font, Handle color) {
  objc::guarded([&] {
    id style = paragraphStyleFor(label);
    id textColor = color != 0 ? objectOf(color) : send(objc::classObject("NSColor"), "labelColor");
    id attributed = bridge::NSAttributedString(label.Text, objectOf(font), textColor, style);
    if (attributed != nil) setOnCell(label, attributed);
  });
}

}  // namespace AppKit
