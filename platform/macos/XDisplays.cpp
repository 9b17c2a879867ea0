/*
 * Builds the DisplayLayout from the X server. RandR's active monitors are each filled from their
 * geometry, their first output's connector name and EDID, and the current desktop's EWMH work
 * area. Without RandR monitors, one display covering the root is made from the screen's pixel and
 * millimetre sizes. The main display is then moved to the front. X allocations are held in
 * unique_ptr types that free them through the matching Xlib or RandR call.
 */
#include "macos/XDisplays.h"

#include "macos/Edid.h"
#include "macos/XQueries.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace macos {
namespace {

// This deleter calls the given free function, so each RandR allocation is released by its own
// XRRFree call when its holder leaves scope.
template <typename T, auto Free>
struct XFree_ {
  void operator()(T* p) const noexcept { Free(p); }
};
using MonitorList = std::unique_ptr<XRRMonitorInfo, XFree_<XRRMonitorInfo, XRRFreeMonitors>>;
using ScreenResources = std::unique_ptr<XRRScreenResources, XFree_<XRRScreenResources, XRRFreeScreenResources>>;
using OutputInfo = std::unique_ptr<XRROutputInfo, XFree_<XRROutputInfo, XRRFreeOutputInfo>>;
struct XFreeBytes {
  void operator()(unsigned char* p) const noexcept { XFree(p); }
};
using PropertyBytes = std::unique_ptr<unsigned char, XFreeBytes>;

// Laptop panel connectors such as eDP-1, LVDS1 or DSI-1 count as built in; rfind at position 0 is
// a prefix test.
bool isBuiltInConnector(const std::string& name) {
  for (const char* prefix : {"eDP", "LVDS", "DSI"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::optional<EdidIdentity> outputEdid(::Display* display, RROutput output) {
  // Passing True only looks the atom up, so on a server where no client has made the EDID atom
  // there is nothing to read.
  const Atom edidAtom = XInternAtom(display, "EDID", True);
  if (edidAtom == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* raw = nullptr;
  if (XRRGetOutputProperty(display, output, edidAtom, 0, 256, False, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &raw) != Success) {
    return std::nullopt;
  }
  PropertyBytes bytes(raw);
  // The EDID must arrive as 8-bit bytes; any other format, or an empty property, gives no
  // identity.
  if (format != 8 || count == 0) return std::nullopt;
  return parseEdid(std::span<const std::uint8_t>(bytes.get(), count));
}

// The current desktop's work area, when the desktop publishes one.
std::optional<base::DoubleRect> workArea(::Display* display) {
  const Window root = DefaultRootWindow(display);
  auto cardinals = [&](const char* name) {
    // Only asked of a server where some client named the property.
    const Atom atom = XInternAtom(display, name, True);
    return atom == None ? std::vector<long>{} : longProperty(display, root, atom, XA_CARDINAL);
  };
  const std::vector<long> areas = cardinals("_NET_WORKAREA");
  if (areas.size() < 4) return std::nullopt;
  const std::vector<long> current = cardinals("_NET_CURRENT_DESKTOP");
  std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
  // An out-of-range desktop falls back to the first. For example, with 8 entries (two desktops)
  // and desktop 2, (2+1)*4 = 12 > 8, so desktop 0's x, y, width and height are used.
  if ((desktop + 1) * 4 > areas.size()) desktop = 0;
  const long* a = &areas[desktop * 4];
  return base::DoubleRect(double(a[0]), double(a[1]), double(a[2]), double(a[3]));
}

// The part of the display inside the desktop's work area; a work area
// elsewhere leaves the display whole.
base::DoubleRect displayWorkArea(const base::DoubleRect& display, const base::DoubleRect& desktop) {
  const base::DoubleRect common = display.intersection(desktop);
  return common.isEmpty() ? display : common;
}

}  // namespace

void readRootSize(::Display* display, double& width, double& height) {
  width = DisplayWidth(display, DefaultScreen(display));
  height = DisplayHeight(display, DefaultScreen(display));
}

DisplayLayout readXDisplays(::Display* display) {
  DisplayLayout layout;
  readRootSize(display, layout.rootWidth, layout.rootHeight);
  const Window root = DefaultRootWindow(display);
  const std::optional<base::DoubleRect> desktopArea = workArea(display);

  int eventBase = 0, errorBase = 0, count = 0;
  MonitorList monitors;
  // Monitors are asked for only when RandR is present, and screen resources only when monitors
  // came back; get_active True lists only active monitors.
  if (XRRQueryExtension(display, &eventBase, &errorBase)) monitors.reset(XRRGetMonitors(display, root, True, &count));
  ScreenResources resources(monitors ? XRRGetScreenResourcesCurrent(display, root) : nullptr);

  for (int i = 0; monitors && i < count; ++i) {
    const XRRMonitorInfo& m = monitors.get()[i];
    DisplayInfo d;
    // The first output's XID identifies the display; a monitor without outputs takes its index
    // plus one instead.
    d.id = m.noutput > 0 ? static_cast<std::uint32_t>(m.outputs[0]) : static_cast<std::uint32_t>(i + 1);
    d.frame = base::DoubleRect(double(m.x), double(m.y), double(m.width), double(m.height));
    d.physicalSize = base::DoubleSize{double(m.mwidth), double(m.mheight)};
    d.main = m.primary != 0;
    if (m.noutput > 0 && resources) {
      OutputInfo output(XRRGetOutputInfo(display, resources.get(), m.outputs[0]));
      if (output) d.builtIn = isBuiltInConnector(std::string(output->name, output->nameLen));
      if (const auto edid = outputEdid(display, m.outputs[0])) {
        d.vendorNumber = edid->vendorNumber;
        d.modelNumber = edid->modelNumber;
        d.serialNumber = edid->serialNumber;
        if (!edid->name.empty()) d.name = edid->name;
        // The EDID's millimetre size is used only where RandR gave no positive width.
        if (d.physicalSize.width <= 0 && edid->widthMM > 0) d.physicalSize = base::DoubleSize{edid->widthMM, edid->heightMM};
      }
    }
    d.workArea = desktopArea ? displayWorkArea(d.frame, *desktopArea) : d.frame;
    layout.displays.push_back(std::move(d));
  }

  if (layout.displays.empty()) {
    DisplayInfo d;
    d.id = 1;
    d.frame = base::DoubleRect(0, 0, layout.rootWidth, layout.rootHeight);
    d.physicalSize = base::DoubleSize{double(DisplayWidthMM(display, DefaultScreen(display))),
                                      double(DisplayHeightMM(display, DefaultScreen(display)))};
    d.workArea = desktopArea ? displayWorkArea(d.frame, *desktopArea) : d.frame;
    layout.displays.push_back(std::move(d));
  }

  auto main = std::find_if(layout.displays.begin(), layout.displays.end(), [](auto& d) { return d.main; });
  if (main == layout.displays.end()) main = layout.displays.begin();
  // Exactly one display ends up marked main: the first that RandR calls primary, or else the first
  // in the list.
  for (auto& d : layout.displays) d.main = false;
  main->main = true;
  // rotate moves only the main display to the front and keeps the rest in order: with A, B, C and
  // B main, the list becomes B, A, C.
  std::rotate(layout.displays.begin(), main, main + 1);
  return layout;
}

}  // namespace macos
