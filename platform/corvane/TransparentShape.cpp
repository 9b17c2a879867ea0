#include "TransparentShape.h"

#include "macos/AlphaShape.h"

namespace crv {

void applyTransparentShape(id nativeWindow) { macos::applyAlphaShape(nativeWindow); }

}  // namespace crv
