#pragma once
// Settings that cannot be written are the user's business: every click would
// look saved and be lost at the next launch.

namespace Pelkit {

// From now on a failed write of the settings is shown in the error box, in
// words that say which folder and why; once, and again only after a write
// worked or when it fails differently.
void showSettingsWriteFailures();

}  // namespace Pelkit
