#pragma once
// Drags from other X clients carry what their sources offer.
//
// GNUstep gives a drag from another client its shared drag pasteboard, to be
// filled by its pasteboard server, which never learns what the source offers:
// views asking for files or text found none (or the last drag's), and the
// drop was refused. With this installed such a drag gets a pasteboard of its
// own, filled from the source's offer as the drag enters a window.

namespace macos {

// Once, after GNUstep's display server exists; false when its X drag support
// is not loaded (another back end).
bool installForeignDragPasteboard();

}  // namespace macos
