#pragma once
// GNUstep's own handling of an event (a view's key or mouse method passed on
// to AppKit, a window's or the application's sendEvent:) keeps no promise
// when an exception passes through it: it leaves what it was changing half
// changed. A field entered with Tab, whose entering raised, kept its field
// editor while the window's keyboard went to the field itself: the field
// showed no text, took no typing, and later keys and clicks reached the
// wrong field.
//
// Such handling runs under this guard: an exception stops here, the windows
// are brought back to a state GNUstep works from, and the failure is then
// reported as any other (the application's UnhandledException).

#include <functional>

namespace crv {

// Runs `nativeHandling`; when it raises, restores the windows and reports
// the exception. Answers false when it raised. Never throws.
bool runNativeEventHandling(const std::function<void()>& nativeHandling) noexcept;

// For each open window of the program: an edit of a field that is not the
// window's keyboard focus, or that its field editor no longer serves, ends,
// the field keeping the text it had, and a field that had the focus so is
// entered again; a focus on a view the window no longer holds goes to the
// window's content; drawing left focused on a view ends; a menu tracking the
// exception ended is over. Never throws.
void restoreWindowsAfterFailure() noexcept;

}  // namespace crv
