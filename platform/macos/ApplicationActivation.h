#pragma once
// Activation that follows the X keyboard focus.
//
// GNUstep counts the application active from its start, before any of its
// windows could take the focus, and turns it inactive only when one of its
// windows loses the focus; so an application that never had the focus never
// takes it when asked to activate (a double-click on the notch while
// another program is in front). Asked now, it first lets go of an active
// state that the X server does not share, so that activating gives one of
// its windows the keyboard focus as on the home platform. When GNUstep's own
// request for the focus goes unanswered, the activation gives its key window
// the focus itself.

namespace macos {

// Hooks NSApplication; safe to call more than once.
void installApplicationActivation();

}  // namespace macos
