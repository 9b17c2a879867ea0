#pragma once
// The X class (WM_CLASS) of every window the program has is the program's
// own name, as its desktop entry names it (StartupWMClass): a task bar that
// matches windows to entries by class finds the program's entry and its icon.
// GNUstep gives every window of every program the class "GNUstep".

namespace macos {

// Once GNUstep's display server has connected: the windows it makes from
// now on, and those it has made (its group leader among them), are of the
// process's name as their class; their instance names stay. Safe to call
// more than once.
void classWindowsAfterTheProgram();

}  // namespace macos
