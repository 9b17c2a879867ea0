#pragma once
// A click on a row of an open menu chooses that row however late the
// program reads it. GNUstep's tracking of a menu looks where the pointer is
// only at its periodic events (and once as it begins), and at a button's
// release chooses the row it last found there: a program held up on a busy
// machine read the pointer's move to the row, the press and the release at
// once, ended the tracking on the row found before the move, and the click
// chose nothing (or, with the pointer gone on by then, the row it had
// reached). Each press and release of the tracking now comes after a
// periodic event at which the tracking finds the pointer where the button
// was pressed or released, and its first look finds the pointer where the
// press that began it was: read together with the clicks after it, that
// press found the pointer already gone on, the release on the menu bar's
// item then counted as a move off the item, and the menu closed again. A
// filter of the menu tracking hook (MenuTrackingHook.h), for as long as a
// menu is open.

#include "macos/MenuTrackingEvents.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"

#include <optional>

namespace macos {

class LateMenuClicks {
 public:
  // A tracking begins with `event` (the press on the menu bar's item or the
  // pop-up's button, or none): its first look counts the pointer where that
  // press was.
  void trackingBegins(id event);

  // The tracking asks for its next event: it has looked.
  void looked() { lookingAt_ = objc::Ref(); }

  // What the tracking gets in place of `event`, taken from the queue for a
  // tracking that takes periodic events: a periodic event first, with
  // `event` handed back to the front of the queue, for a press or release
  // from the X server not yet looked at; `event` itself otherwise.
  id periodicFirst(const MenuTrackingEvents& events, id event);

  // Where the pointer counts as being, in `window`'s base coordinates, while
  // the tracking looks before it takes a button event; none: where it is.
  std::optional<objc::NSPoint> pointerIn(id window) const;

 private:
  // The button event last handed back to the queue behind a periodic event.
  objc::Ref prefaced_;
  // While the tracking looks: the button event whose place counts as the
  // pointer's.
  objc::Ref lookingAt_;
};

}  // namespace macos
