/*
 * Only an existing setting that reads false asks for less motion; an absent setting asks nothing.
 */
#include "DesktopMotion.h"

#include "macos/DesktopInterfaceSettings.h"

#include <optional>

namespace Pelkit {

bool desktopAsksToReduceMotion() {
  const std::optional<bool> animations = macos::desktopInterfaceBoolean("enable-animations");
  return animations.has_value() && !*animations;
}

}  // namespace Pelkit
