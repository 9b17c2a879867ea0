/*
 * Makes the native context behind a Graphics current, saving the state first so that endNSDrawing
 * restores the previous one; nothing is saved when no switch is needed.
 */
#include "NativeDrawing.h"

#include "objc/Runtime.h"

namespace Pelkit {

bool beginNSDrawing(crv::Graphics& g, bool) {
  id contextClass = objc::classObject("NSGraphicsContext");
  id context = g.nativeContext();
  if (context == nil || context == objc::send(contextClass, "currentContext")) return false;
  objc::send<void>(contextClass, "saveGraphicsState");
  objc::send<void>(contextClass, "setCurrentContext:", context);
  return true;
}

void endNSDrawing(crv::Graphics&) { objc::send<void>(objc::classObject("NSGraphicsContext"), "restoreGraphicsState"); }

}  // namespace Pelkit
