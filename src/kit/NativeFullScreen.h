#pragma once
// Full screen for windows of a window system that has none: the native window
// class here lacks toggleFullScreen:, so the kit adds it once. A window in
// full screen covers its whole screen and carries the full-screen bit in its
// style mask; the second toggle puts it back.

namespace Pelkit {

void ensureNativeFullScreen();

}  // namespace Pelkit
