#include "TransparentShape.h"

#ifdef CRV_HAVE_ALPHA_SHAPE
#include "macos/AlphaShape.h"
#endif

namespace crv {

void applyTransparentShape([[maybe_unused]] id nativeWindow) {
#ifdef CRV_HAVE_ALPHA_SHAPE
  macos::applyAlphaShape(nativeWindow);
#endif
}

}  // namespace crv
