/*
 * Answers the display-service queries from the current display list. Each query looks its display
 * up by id and reads one field, so an unknown id gives zero, false or an empty size rather than
 * failing.
 */
#include "macos/DisplayServices.h"

#include "macos/Displays.h"

namespace macos {
namespace {

// Looks the id up afresh on each call, so answers follow the latest display list; the pointer is
// used at once and never kept.
const DisplayInfo* displayWithId(CGDirectDisplayID id) { return currentDisplayLayout().find(id); }

}  // namespace

base::DoubleSize CGDisplayScreenSize(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d ? d->physicalSize : base::DoubleSize{};
}

bool CGDisplayIsBuiltin(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d != nullptr && d->builtIn;
}

bool CGDisplayIsMain(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d != nullptr && d->main;
}

std::uint32_t CGDisplayVendorNumber(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d ? d->vendorNumber : 0;
}

std::uint32_t CGDisplayModelNumber(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d ? d->modelNumber : 0;
}

std::uint32_t CGDisplaySerialNumber(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d ? d->serialNumber : 0;
}

std::size_t CGDisplayPixelsWide(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  // The pixel count is a double; the cast drops any fraction.
  return d ? static_cast<std::size_t>(d->pixelsWide()) : 0;
}

std::size_t CGDisplayPixelsHigh(CGDirectDisplayID display) {
  const DisplayInfo* d = displayWithId(display);
  return d ? static_cast<std::size_t>(d->pixelsHigh()) : 0;
}

CGDirectDisplayID CGMainDisplayID() {
  const DisplayInfo* d = currentDisplayLayout().main();
  // Display ids are never 0, so 0 here means no main display.
  return d ? d->id : 0;
}

}  // namespace macos
