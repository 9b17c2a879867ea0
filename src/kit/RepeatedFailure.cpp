/*
 * Compares each failure text with the last one shown and remembers the new one.
 */
#include "RepeatedFailure.h"

namespace Pelkit {

bool RepeatedFailure::failed(std::string_view failure) {
  if (lastShown_ == failure) return false;
  lastShown_ = std::string(failure);
  return true;
}

}  // namespace Pelkit
