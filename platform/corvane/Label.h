#pragma once
// The class library's label: text that the user reads but does not edit,
// shown by a borderless native text field without background.

#include "ControlObject.h"
#include "NativeControlViews.h"

#include <string>

namespace crv {

class Label : public Control {
 public:
  Label(Window& window, const base::IntRect& bounds, const std::string& text = {});

  std::string Text() const;
  void setText(const std::string& text);
  // A native attributed string (NSAttributedString) shown as it stands, its
  // own fonts, colours and paragraph styles included; Text then reads its
  // characters. Setting Text or a font or colour property goes back to plain
  // text in the label's own attributes.
  void setAttributedText(id attributedString);

  TextAlignment Alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment);
  // A multi-line label wraps at word boundaries; a one-line label cuts the
  // text off at its right edge.
  bool Multiline() const { return multiline_; }
  void setMultiline(bool multiline);
  bool Selectable() const;
  void setSelectable(bool selectable);

  // "System" (the default), "SmallSystem" or a font's name; size 0 is the
  // font's standard size.
  const std::string& FontName() const { return fontName_; }
  void setFontName(const std::string& name);
  double FontSize() const { return fontSize_; }
  void setFontSize(double size);
  bool Bold() const { return bold_; }
  void setBold(bool bold);
  Color TextColor() const { return textColor_; }
  void setTextColor(Color color);

  void setEnabled(bool enabled) override;
  id focusView() const override { return nil; }

 private:
  void applyFont();

  TextAlignment alignment_ = TextAlignment::Default;
  bool multiline_ = false;
  std::string fontName_ = "System";
  double fontSize_ = 0;
  bool bold_ = false;
  Color textColor_ = kBlack;
};

}  // namespace crv
