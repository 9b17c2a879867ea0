#pragma once
// Which of the program's windows that take keys were shown, and in what
// order: a hand-over of the keyboard planned while one window was key
// (the sign-up page's, once its window has the keyboard back) looks here
// when it comes to act, and leaves the keyboard alone where another window
// has been brought to the front since: the keyboard went to that window, or
// is on its way there.

#include <objc/runtime.h>

#include <cstdint>

namespace macos {

// A point in the order of windows shown.
using ShownStamp = std::uint64_t;

// Now: a window shown from here on is shown after it.
ShownStamp windowsShownSoFar();

// Whether a window other than `nsWindow` is in front, shown since `stamp`,
// and still there.
bool anotherWindowShownSince(ShownStamp stamp, id nsWindow);

// What the hook on ordering windows tells (KeyboardAfterClose): `nsWindow`,
// which takes keys, was brought to the front, or went out.
void noteWindowShown(id nsWindow);
void noteWindowGone(id nsWindow);

}  // namespace macos
