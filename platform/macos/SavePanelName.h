#pragma once
// The save panel opens with the name it was given. GNUstep's -[NSSavePanel
// runModal] fills the name field with the last file chosen in the panel
// (none at first) and so wipes out the name set with
// setNameFieldStringValue:, which the home platform shows, selected, ready to
// accept or to type over.

namespace macos {

// Hooks GNUstep's save panel; safe to call more than once.
void installSavePanelName();

}  // namespace macos
