#pragma once
// The mouse as the class library reports it outside its events: whether a
// button is held now, and whether the press being handled is a contextual
// click.

namespace crv {

// Whether any mouse button is held down now (asked of the X server, so the
// answer holds between events too).
bool MouseButtonDown();

// Whether the mouse press being handled is a contextual click: the secondary
// button, or the primary one with Control held. False outside a press.
bool IsContextualClick();

}  // namespace crv
