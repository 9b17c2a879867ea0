#pragma once
// The class library's one-line text field: a native text field whose
// TextChange event follows every change of its text, typed by the user or
// set by code.

#include "ControlObject.h"

#include <functional>
#include <string>

namespace crv {

class TextField : public Control {
 public:
  TextField(Window& window, const base::IntRect& bounds, const std::string& text = {});

  // Raised after each change of the text: each edit the user makes, and each
  // time code sets Text (also to the text it already holds).
  std::function<void()> TextChange;

  std::string Text() const;
  void setText(const std::string& text);
  // The grey text shown while the field is empty.
  std::string Hint() const;
  void setHint(const std::string& hint);
  // A read-only field can be selected and copied from, not edited.
  bool ReadOnly() const;
  void setReadOnly(bool readOnly);

  // Whether the field has its window's keyboard focus (SetFocus gives it,
  // its text selected).
  bool HasFocus() const;

  void setEnabled(bool enabled) override;

 private:
  void nativeTextChanged() override;
};

// The native class CRVTextField (an NSTextField whose cell, of class
// CRVTextFieldCell, shows the hint whenever the field is empty), registered
// on first use.
Class textFieldClass();

}  // namespace crv
