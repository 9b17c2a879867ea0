// The drop ring's drag cursors. The ring remembers what its operations
// pushed, so that taking a cursor back never removes one that someone else
// pushed (or pops the stack when nothing of the ring's is on it).
#include "TKDropRing.h"

#include "objc/Ref.h"
#include "objc/ns/Cursor.h"

#include <vector>

namespace controls {
namespace {

std::vector<objc::Ref>& pushedCursors() {
  static std::vector<objc::Ref> cursors;
  return cursors;
}

void push(const ns::Cursor& cursor) {
  if (!cursor) return;
  cursor.push();
  pushedCursors().push_back(objc::Ref::retain(cursor.get()));
}

}  // namespace

void TKDropRing::setCursorToDragLink() { push(ns::Cursor::dragLinkCursor()); }
void TKDropRing::setCursorToDragCopy() { push(ns::Cursor::dragCopyCursor()); }
void TKDropRing::setCursorToOperationNotAllowed() { push(ns::Cursor::operationNotAllowedCursor()); }

void TKDropRing::clearCursor() {
  auto& pushed = pushedCursors();
  if (pushed.empty()) return;
  const objc::Ref last = std::move(pushed.back());
  pushed.pop_back();
  // Someone pushed over it, or took it off already: their cursor stays.
  if (ns::Cursor::currentCursor().get() == last.get()) ns::Cursor::pop();
}

}  // namespace controls
