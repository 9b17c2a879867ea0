#pragma once
// The Edit menu's actions on the focused text (Undo, Cut, Copy, Paste,
// Delete, Select All): whether the text that has the keyboard takes one now,
// and sending it there.
//
// The clipboard is GNUstep's pasteboard server, which may not answer
// (stopped, busy starting, gone). Whether Paste applies to a text is not
// asked of it (the menus are brought up to date on every key): an editable
// text takes Paste. An action on the clipboard that fails is told to the user,
// who learns what did not happen, and loses nothing of the text (a Cut whose
// copy failed deletes nothing). Either waits no longer than the server's
// deadline (macos/PasteboardDeadline). Other failures reach the caller.

#include "objc/Runtime.h"

#include <string_view>

namespace crv {

// Whether a responder of the key window takes `action` ("paste:") now.
bool textActionAvailable(std::string_view action);

// Sends `action` to the responder that takes it, from `sender` (the native
// menu item). Answers whether one took it; true also when the clipboard
// failed and the user was told.
bool performTextAction(std::string_view action, id sender);

}  // namespace crv
