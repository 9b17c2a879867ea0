#pragma once
// A quit request does not wait for the user: the modal sessions of open
// alerts and the tracking of an open menu are ended, so that control comes
// back to the application's own loop, which then stops.

namespace crv {

// Ends the innermost modal session and any menu tracking now, then keeps
// ending the sessions around it, from a short native timer that runs in
// every loop mode, until none is left.
void endModalSessionsAndMenuTracking();

}  // namespace crv
