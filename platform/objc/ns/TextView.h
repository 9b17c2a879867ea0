#pragma once
// NSScrollView and NSTextView: a scrolled document and the editable text in it.

#include "TextStyle.h"
#include "View.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ns {

// NSTextCheckingType bits (a 64-bit mask).
enum TextCheckingType : std::uint64_t {
  TextCheckingTypeLink = 1ULL << 5,
};

// NSBorderType.
enum BorderType : NSUInteger {
  NoBorder = 0,
  LineBorder = 1,
  BezelBorder = 2,
  GrooveBorder = 3,
};

class ScrollView : public View {
 public:
  using View::View;
  // The view scrolled inside.
  View documentView() const { return View(send<id, "documentView">()); }
  void setDocumentView(View document) const { send<void, "setDocumentView:">(document.get()); }
  // The clip view that shows the visible part of the document.
  View contentView() const { return View(send<id, "contentView">()); }
  // The size of the visible part.
  base::DoubleSize contentSize() const { return objc::fromNative(send<objc::NSSize, "contentSize">()); }
  void setHasVerticalScroller(bool has) const { send<void, "setHasVerticalScroller:">(objc::toBOOL(has)); }
  void setHasHorizontalScroller(bool has) const { send<void, "setHasHorizontalScroller:">(objc::toBOOL(has)); }
  void setBorderType(BorderType type) const { send<void, "setBorderType:">(NSUInteger{type}); }
  void setDrawsBackground(bool draws) const { send<void, "setDrawsBackground:">(objc::toBOOL(draws)); }
};

// NSTextContainer: the area a text view lays its text out in.
class TextContainer : public Object {
 public:
  using Object::Object;
  // Whether the area's width follows the text view's.
  void setWidthTracksTextView(bool tracks) const { send<void, "setWidthTracksTextView:">(objc::toBOOL(tracks)); }
};

// NSLayoutManager: where a text view's characters are drawn.
class LayoutManager : public Object {
 public:
  using Object::Object;
  // The glyphs that draw a range of characters.
  objc::NSRange glyphRangeForCharacterRange(objc::NSRange characters) const {
    return send<objc::NSRange, "glyphRangeForCharacterRange:actualCharacterRange:">(
        characters, static_cast<objc::NSRange*>(nullptr));
  }
  // The box the glyphs take in the container's coordinates.
  base::DoubleRect boundingRectForGlyphRange(objc::NSRange glyphs, TextContainer container) const {
    return objc::fromNative(
        send<objc::NSRect, "boundingRectForGlyphRange:inTextContainer:">(glyphs, container.get()));
  }
};

class TextView : public View {
 public:
  using View::View;
  // The text with its attributes, as the view keeps it.
  MutableAttributedString textStorage() const { return MutableAttributedString(send<id, "textStorage">()); }
  TextContainer textContainer() const { return TextContainer(send<id, "textContainer">()); }
  LayoutManager layoutManager() const { return LayoutManager(send<id, "layoutManager">()); }
  // Where the container's origin lies in the view's coordinates.
  base::DoublePoint textContainerOrigin() const {
    return objc::fromNative(send<objc::NSPoint, "textContainerOrigin">());
  }
  std::string string() const { return String(send<id, "string">()).text(); }
  void setString(std::string_view text) const { send<void, "setString:">(String::make(text).get()); }
  // Scrolls the view's scroll view until the range shows.
  void scrollRangeToVisible(objc::NSRange range) const { send<void, "scrollRangeToVisible:">(range); }
  // The space between the view's edges and its text: across and down.
  void setTextContainerInset(const base::DoubleSize& inset) const {
    send<void, "setTextContainerInset:">(objc::toNative(inset));
  }
  base::DoubleSize textContainerInset() const { return objc::fromNative(send<objc::NSSize, "textContainerInset">()); }
  bool isEditable() const { return send<BOOL, "isEditable">() != NO; }
  // The font, text colour and background of the whole text.
  void setFont(id font) const { send<void, "setFont:">(font); }
  void setTextColor(id color) const { send<void, "setTextColor:">(color); }
  void setBackgroundColor(id color) const { send<void, "setBackgroundColor:">(color); }
  void setEditable(bool editable) const { send<void, "setEditable:">(objc::toBOOL(editable)); }
  void setVerticallyResizable(bool resizable) const {
    send<void, "setVerticallyResizable:">(objc::toBOOL(resizable));
  }
  void setHorizontallyResizable(bool resizable) const {
    send<void, "setHorizontallyResizable:">(objc::toBOOL(resizable));
  }
  void setMinSize(const base::DoubleSize& size) const { send<void, "setMinSize:">(objc::toNative(size)); }
  void setMaxSize(const base::DoubleSize& size) const { send<void, "setMaxSize:">(objc::toNative(size)); }
  // The delegate is not retained.
  id delegate() const { return send<id, "delegate">(); }
  void setDelegate(id delegate) const { send<void, "setDelegate:">(delegate); }
  // Which checks run on the text (TextCheckingType bits).
  std::uint64_t enabledTextCheckingTypes() const { return send<std::uint64_t, "enabledTextCheckingTypes">(); }
  void setEnabledTextCheckingTypes(std::uint64_t types) const {
    send<void, "setEnabledTextCheckingTypes:">(types);
  }
  // Runs the enabled checks over the whole text now. Only where the system
  // has it: check respondsTo first.
  void checkTextInDocument() const { send<void, "checkTextInDocument:">(get()); }
};

}  // namespace ns
