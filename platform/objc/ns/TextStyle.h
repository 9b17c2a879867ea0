#pragma once
// NSFont, NSParagraphStyle, NSTextTab and NSAttributedString: the faces
// texts are set in, how their lines are aligned and indented, and texts
// carrying both.

#include "Font.h"
#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <string>
#include <string_view>

namespace ns {

class ParagraphStyle : public Object {
 public:
  using Object::Object;
  // A mutable copy of the default style, owned by the caller.
  static objc::Ref makeDefault() {
    const ParagraphStyle standard(sendToClass<"NSParagraphStyle", id, "defaultParagraphStyle">());
    return objc::Ref::adopt(standard.send<id, "mutableCopy">());
  }
  // An NSTextAlignment value.
  NSInteger alignment() const { return send<NSInteger, "alignment">(); }
  void setAlignment(NSInteger alignment) const { send<void, "setAlignment:">(alignment); }
  // An array of NSTextTab; replaces the style's tab stops.
  void setTabStops(id tabStops) const { send<void, "setTabStops:">(tabStops); }
  void setFirstLineHeadIndent(double indent) const { send<void, "setFirstLineHeadIndent:">(indent); }
  void setHeadIndent(double indent) const { send<void, "setHeadIndent:">(indent); }
  double paragraphSpacing() const { return send<double, "paragraphSpacing">(); }
  double firstLineHeadIndent() const { return send<double, "firstLineHeadIndent">(); }
  double headIndent() const { return send<double, "headIndent">(); }
  // An NSArray of NSTextTab.
  id tabStops() const { return send<id, "tabStops">(); }
  void setParagraphSpacing(double spacing) const { send<void, "setParagraphSpacing:">(spacing); }
};

// NSTextAlignment values that mean the same on every platform.
inline constexpr NSInteger kTextAlignmentLeft = 0;

class TextTab : public Object {
 public:
  using Object::Object;
  // A tab stop at `location` points with that alignment, owned by the caller.
  static objc::Ref make(NSInteger alignment, double location) {
    id allocated = sendToClass<"NSTextTab", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithTextAlignment:location:options:">(),
                                           alignment, location, id{nil}));
  }
  double location() const { return send<double, "location">(); }
};

class AttributedString : public Object {
 public:
  using Object::Object;
  // The text with those attributes (a dictionary), owned by the caller.
  static objc::Ref make(id text, id attributes) {
    id allocated = sendToClass<"NSAttributedString", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithString:attributes:">(), text, attributes));
  }
  std::string string() const { return String(send<id, "string">()).text(); }
  // The attributes at a character index (an NSDictionary).
  id attributesAtIndex(NSUInteger index) const {
    return send<id, "attributesAtIndex:effectiveRange:">(index, static_cast<objc::NSRange*>(nullptr));
  }
  // The value of the attribute `name` at a character index; nil when the
  // character has none.
  id attributeAtIndex(std::string_view name, NSUInteger index) const {
    return send<id, "attribute:atIndex:effectiveRange:">(String::make(name).get(), index,
                                                          static_cast<objc::NSRange*>(nullptr));
  }
  // Draws the text into `rect` of the current context.
  void drawInRect(const base::DoubleRect& rect) const { send<void, "drawInRect:">(objc::toNative(rect)); }
  // In UTF-16 units, as ranges count.
  NSUInteger length() const { return send<NSUInteger, "length">(); }
};

// A text whose attributes change over ranges (a text view's NSTextStorage
// is one). Changes between beginEditing and endEditing are laid out once.
class MutableAttributedString : public AttributedString {
 public:
  using AttributedString::AttributedString;
  void beginEditing() const { send<void, "beginEditing">(); }
  void endEditing() const { send<void, "endEditing">(); }
  void addAttribute(std::string_view name, id value, objc::NSRange range) const {
    send<void, "addAttribute:value:range:">(String::make(name).get(), value, range);
  }
  void removeAttribute(std::string_view name, objc::NSRange range) const {
    send<void, "removeAttribute:range:">(String::make(name).get(), range);
  }
  void appendAttributedString(id text) const { send<void, "appendAttributedString:">(text); }
  void deleteCharacters(objc::NSRange range) const { send<void, "deleteCharactersInRange:">(range); }
};

}  // namespace ns
