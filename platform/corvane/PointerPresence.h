#pragma once
// Whether the pointer is over a view that reports it going in and out, kept by
// the view itself. The window judges each move against the last point it
// knew, and a window that becomes key takes the pointer's place at that moment
// as that point without telling the views under it: a view under the pointer
// when its window opens would hear no enter while the pointer moves on it, and
// an exit as the first thing it hears. With this record the first move over
// the view is its enter and an exit comes only after an enter.

#include "objc/Runtime.h"

namespace objc {
class ClassBuilder;
}

namespace crv::pointer_presence {

// Gives a view class being built the record.
void addTo(objc::ClassBuilder& builder);

// The view's mouseEntered: reports an enter; this marks the view entered.
void entered(id view);
// The view's mouseExited: answers whether the exit is reported (only after an
// enter) and marks the view left.
bool exited(id view);

// The view's mouseMoved:. If the window does not report an enter for the view
// while it handles this move, `reportEnter` is called once it has.
using EnterReport = void (*)(id view);
void moved(id view, EnterReport reportEnter);

// Called by the window once it has handled an event.
void eventHandled();

}  // namespace crv::pointer_presence
