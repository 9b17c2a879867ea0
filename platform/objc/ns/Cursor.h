#pragma once
// NSCursor: the shared cursors and the application's cursor stack.

#include "Object.h"

namespace ns {

class Cursor : public Object {
 public:
  using Object::Object;
  static Cursor arrowCursor() { return Cursor(sendToClass<"NSCursor", id, "arrowCursor">()); }
  static Cursor IBeamCursor() { return Cursor(sendToClass<"NSCursor", id, "IBeamCursor">()); }
  static Cursor dragLinkCursor() { return Cursor(sendToClass<"NSCursor", id, "dragLinkCursor">()); }
  static Cursor dragCopyCursor() { return Cursor(sendToClass<"NSCursor", id, "dragCopyCursor">()); }
  static Cursor operationNotAllowedCursor() {
    return Cursor(sendToClass<"NSCursor", id, "operationNotAllowedCursor">());
  }
  static Cursor currentCursor() { return Cursor(sendToClass<"NSCursor", id, "currentCursor">()); }
  // Takes the cursor pushed last off the stack; the one below becomes current.
  static void pop() { sendToClass<"NSCursor", void, "pop">(); }

  // Makes the cursor current, keeping the current one on the stack below it.
  void push() const { send<void, "push">(); }
  void set() const { send<void, "set">(); }
};

}  // namespace ns
