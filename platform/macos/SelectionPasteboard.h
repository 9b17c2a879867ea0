#pragma once
// The X selection of GNUstep's text: whatever the user selects in a text is
// offered to other programs through the pasteboard server (the "Selection"
// pasteboard), and a middle click pastes what they offer. GNUstep asked the
// server on every selection, also the whole text a field selects as the Tab
// key or the program enters it, and a server that did not answer raised out
// of the key event that entered the field, half way through entering it.
//
// Now entering a field asks the server nothing (the selection it makes is
// not one the user made), and a server that fails to answer costs only the
// selection's offer or the middle click's paste: the text, the event and the
// window go on as they would. The failure is written to standard error, and
// the server is left alone while it rests (PasteboardDeadline).

namespace macos {

// Hooks NSTextField and NSTextView; safe to call more than once.
void installSelectionPasteboard();

}  // namespace macos
