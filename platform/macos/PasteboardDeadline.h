#pragma once
// How long the program waits for GNUstep's pasteboard server (gpbs) to
// answer. GNUstep waited for ever for the server's first answer, the one
// that connects to it: a server stopped or stuck while it started held the
// program up for good at its first copy, paste or selection. Every request
// to the server, the first included, now fails after kPasteboardAnswerSeconds
// with GNUstep's pasteboard exception, as does a request when no server can
// be reached (GNUstep answered none, and went on as if nothing was to copy).

#include <chrono>

namespace macos {

inline constexpr double kPasteboardAnswerSeconds = 3;

// Hooks NSPasteboard's connection to its server; safe to call more than once.
void boundPasteboardServerAnswers();

// A server that did not answer is given a rest: for kPasteboardRest after
// the last failure noted, whoever can do without its answer (the offer of
// the X selection, the enabling of Paste) does not ask it, so that every
// selection and every menu does not wait for it again. What the user asks
// for explicitly (Copy, Paste) still asks. Main thread only.
inline constexpr std::chrono::seconds kPasteboardRest{10};
void notePasteboardServerSilent();
void notePasteboardServerAnswered();
bool pasteboardServerResting();

}  // namespace macos
