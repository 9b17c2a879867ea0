/*
 * Presses the keys through xdotool when made and lets them go when destroyed; a failed release is
 * printed, never thrown.
 */
#include "HeldKeys.h"

#include "XInput.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace skelby::test {

HeldKeys::HeldKeys(std::string keys) : keys_(std::move(keys)) { xdotool({"keydown", keys_}); }

HeldKeys::~HeldKeys() {
  try {
    xdotool({"keyup", keys_});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
}

}  // namespace skelby::test
