#pragma once
// The class library's push button: a native button that raises Action when
// the user clicks it, presses its key (Return for the default button, Escape
// for the cancel button) or code calls Push.

#include "ControlObject.h"
#include "objc/Ref.h"

#include <functional>
#include <string>

namespace crv {

class Picture;

class PushButton : public Control {
 public:
  PushButton(Window& window, const base::IntRect& bounds, const std::string& caption = {});

  std::function<void()> Action;

  std::string Caption() const;
  void setCaption(const std::string& caption);
  // The default button answers the Return key, the cancel button Escape,
  // wherever the keyboard focus is in the window.
  bool Default() const { return default_; }
  void setDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void setCancel(bool isCancel);
  // An image shown beside the caption, or alone without one: a native image
  // (NSImage, nil for none) or a picture.
  void setImage(id nativeImage);
  void setImage(const Picture& picture);
  id Image() const;
  // A borderless button draws its caption or image without a bezel.
  bool Bordered() const;
  void setBordered(bool bordered);

  // Presses the button: Action is raised as for a click (nothing happens
  // while it is disabled).
  void Push();

  void setEnabled(bool enabled) override;

 private:
  void nativeAction() override;
  void applyKeyEquivalent();
  void applyImagePosition();

  bool default_ = false;
  bool cancel_ = false;
};

// The native class CRVButton, registered on first use: an NSButton whose key
// equivalent rests while it is hidden, which Return and Enter press when it
// has the keys and which shows the class library's focus ring (FocusRing.h).
Class buttonClass();
// A new view of that class (+1), for push buttons and check boxes.
objc::Ref makeButtonView(const base::IntRect& bounds);

}  // namespace crv
