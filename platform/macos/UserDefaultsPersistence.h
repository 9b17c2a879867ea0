#pragma once
// Settings reach the disk as soon as the program changes them, as the
// system's settings store keeps them on a Mac: GNUstep writes its user
// defaults only at a periodic save, so a change made shortly before the
// program ended was lost.

namespace macos {

// From now on every change of the standard user defaults is written at the
// next pass of the run loop, in every loop mode (alerts and menus included).
// Safe to call again.
void writeUserDefaultsPromptly();

// Writes every change not yet on disk now: called as the program ends.
// Answers false when the defaults could not be written.
bool writeUserDefaultsNow();

}  // namespace macos
