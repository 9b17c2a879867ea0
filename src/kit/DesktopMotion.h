#pragma once
// The desktop's own switch for animations, where the workspace has no
// reduce-motion answer of its own.

namespace Pelkit {

// True when the user turned the desktop's animations off (the GNOME
// interface setting "enable-animations", as GSettings answers it from the
// store the desktop uses, read without starting a thread). False where the
// desktop has no such setting.
bool desktopAsksToReduceMotion();

}  // namespace Pelkit
