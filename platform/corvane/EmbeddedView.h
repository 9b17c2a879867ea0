#pragma once
// A place in a window for a view of another program, embedded there as an X
// window of its own (the sign-up page's web view). The control's native view
// (of the runtime class CRVEmbeddingView) takes the window's keys while it
// has the focus, and passes on to the embedded view, as an embedder does,
// each key that neither the program nor the window took first: the menus'
// shortcuts come first (GNUstep offers every key to them before the focused
// view), then the control's KeyDown (the window's own keys, Escape), then the
// embedded view, with the key's releases and the modifiers' changes. The
// embedded view hears whether the window is key and whether it has the keys.
//
// The X keyboard focus never goes to the embedded view: it stays with the
// window, which becomes key like any other. Which window gets the keys is
// thus GNUstep's key window's one rule, for this window as for every other.

#include "ControlObject.h"
#include "macos/XKeyEvents.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace macos {
class EmbeddedClient;
}

namespace crv {

class EmbeddedView : public Control {
 public:
  EmbeddedView(Window& window, const base::IntRect& bounds);
  ~EmbeddedView() override;

  // The embedded view's X window, which must lie inside the window's own (a
  // window elsewhere is never spoken to); 0 for none.
  void setEmbedded(unsigned long xWindow);
  bool hasEmbedded() const;

  // The user clicked in the embedded view (its program saw the click, at the
  // X time `time`): the window becomes key and takes the keyboard, as at a
  // click in any of its views. Not while another window runs modally.
  void embeddedClicked(std::uint32_t time);

  // A key typed while the control has the focus, before it goes on to the
  // embedded view: true takes it.
  std::function<bool(const std::string& key)> KeyDown;

  // From here on the keys for the embedded view wait, the first `most` of
  // them, while it cannot take them yet (its program starting, its content
  // loading): what is typed in a window that is key goes where it was typed.
  void holdKeys(std::size_t most);
  // Hands the keys that waited on to the embedded view, in the order they
  // were typed (they go if there is none), and those typed from now on.
  void passOnHeldKeys();

 private:
  friend class EmbeddingViewEvents;
  // Tells the embedded view whether the window is key and whether the
  // control has its keys.
  void tellEmbedded();
  // A key event (down, up, flags) for the embedded view; false when there is
  // none to take it, or its X event is not known.
  bool passOn(id event);
  bool keyDown(id event);

  // The X events of the keys typed, kept from the first: GNUstep reads every
  // key waiting before it handles any.
  macos::KeepingXKeyEvents keepingKeys_;
  std::unique_ptr<macos::EmbeddedClient> embedded_;
  bool holding_ = false;
  std::size_t mostHeld_ = 0;
  bool droppedHeld_ = false;
  std::vector<XKeyEvent> held_;
};

}  // namespace crv
