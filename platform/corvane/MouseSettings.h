#pragma once
// GNUstep's X back end reads its mouse settings (double-click time, wheel
// speed) when the first button press arrives, and signs up for changes of
// them with the distributed notification centre then. That sign-up runs the
// run loop, which reads the X events queued behind the press: the release of
// a quick first click is queued before its press, and a control that tracks
// the press waits for a release that has already passed. The application
// has the settings read at start-up instead.

namespace crv {

// Reads the display server's mouse settings now (once; nothing without a
// display server that has them).
void readMouseSettingsEarly();

}  // namespace crv
