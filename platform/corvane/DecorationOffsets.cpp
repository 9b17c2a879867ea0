#include "DecorationOffsets.h"

#include "macos/XQueries.h"
#include "objc/ns/Process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace crv {
namespace {

// Fifteen window styles, four offsets each (left, right, top, bottom).
constexpr int kOffsetCount = 60;
constexpr const char* kOffsetsProperty = "_GNUSTEP_FRAME_OFFSETS";

bool windowManagerRuns(::Display* display) {
  if (macos::ewmhWindowManagerRuns(display)) return true;
  // Older conventions, which GNUstep also knows.
  const macos::IgnoringXErrors gone(display);
  const Atom gnomeCheck = XInternAtom(display, "_WIN_SUPPORTING_WM_CHECK", True);
  if (gnomeCheck != None) {
    const std::vector<long> check = macos::longProperty(display, DefaultRootWindow(display), gnomeCheck, XA_CARDINAL);
    if (check.size() == 1 &&
        macos::longProperty(display, static_cast<Window>(check[0]), gnomeCheck, XA_CARDINAL) == check) {
      return true;
    }
  }
  return XInternAtom(display, "_WINDOWMAKER_WM_PROTOCOLS", True) != None;
}

bool offsetsPublished(::Display* display) {
  const Atom atom = XInternAtom(display, kOffsetsProperty, True);
  if (atom == None) return false;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, kOffsetCount, False, XA_CARDINAL, &actual, &format,
                     &count, &remaining, &data);
  if (data != nullptr) XFree(data);
  return actual != None;
}

void publishOffsets(::Display* display, const std::array<std::uint16_t, kOffsetCount>& offsets) {
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, kOffsetsProperty, False), XA_CARDINAL, 16,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(offsets.data()), kOffsetCount);
  XSync(display, False);
}

// The decorations GNUstep asks for a window style (1 titled, 2 closable,
// 4 miniaturizable, 8 resizable) in Motif hints, as it sets them on its
// own test windows, so that the window manager decorates ours the same way.
std::array<long, 5> motifHintsForStyle(unsigned style) {
  constexpr long kFunctions = 1L << 0, kDecorations = 1L << 1;
  constexpr long kResize = 1L << 1, kMove = 1L << 2, kMinimize = 1L << 3, kMaximize = 1L << 4, kClose = 1L << 5;
  constexpr long kBorder = 1L << 1, kResizeHandle = 1L << 2, kTitle = 1L << 3, kMinimizeButton = 1L << 5,
                 kMaximizeButton = 1L << 6;
  long flags = kDecorations, functions = 0, decorations = kTitle | kBorder;
  if (style & 1U) functions |= kMove;
  if (style & 2U) functions |= kClose | kMove;
  if (style & 4U) {
    decorations |= kMinimizeButton;
    functions |= kMinimize | kMove;
  }
  if (style & 8U) {
    decorations |= kResizeHandle | kMaximizeButton;
    functions |= kResize | kMaximize | kMove;
  }
  if (functions != 0) flags |= kFunctions;
  return {flags, functions, decorations, 0, 0};
}

// One test window of GNUstep's kind for `style`, off the screen, never
// taking the focus.
Window makeTestWindow(::Display* display, unsigned style) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window window = XCreateWindow(display, DefaultRootWindow(display), -200, 100, 100, 100, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWEventMask, &attributes);
  // Of the program's class, as its other windows: a task bar lists it with them.
  std::string programName = ns::ProcessInfo::current().processName();
  XClassHint classHint{const_cast<char*>("CheckWindowStyle"), programName.data()};
  XSetClassHint(display, window, &classHint);
  XSizeHints size{};
  size.flags = USPosition | PPosition | USSize | PSize;
  size.x = -200;
  size.y = 100;
  size.width = size.height = 100;
  XSetWMNormalHints(display, window, &size);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;
  XSetWMHints(display, window, &hints);
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  const std::array<long, 5> motifHints = motifHintsForStyle(style);
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motifHints.data()), 5);
  XMapWindow(display, window);
  return window;
}

}  // namespace

bool publishMeasuredDecorationOffsets(::Display* display, std::chrono::milliseconds deadline) {
  if (display == nullptr || !macos::ewmhWindowManagerRuns(display) || offsetsPublished(display)) return false;
  const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  constexpr unsigned kStyles = kOffsetCount / 4;
  std::array<Window, kStyles> windows{};
  for (unsigned i = 0; i < kStyles; ++i) windows[i] = makeTestWindow(display, i + 1);
  XSync(display, False);
  std::array<std::uint16_t, kOffsetCount> offsets{};
  std::array<bool, kStyles> known{};
  unsigned found = 0;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (found < kStyles && std::chrono::steady_clock::now() < end) {
    for (unsigned i = 0; i < kStyles; ++i) {
      if (known[i]) continue;
      const std::vector<long> extents = macos::longProperty(display, windows[i], extentsAtom, XA_CARDINAL);
      if (extents.size() != 4) continue;
      // left, right, top, bottom: the order of both properties.
      for (unsigned side = 0; side < 4; ++side) {
        offsets[i * 4 + side] = static_cast<std::uint16_t>(std::clamp(extents[side], 0L, 0xffffL));
      }
      known[i] = true;
      ++found;
    }
    if (found < kStyles) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (const Window window : windows) XDestroyWindow(display, window);
  // Left on the root, as GNUstep leaves the offsets it measures itself, for
  // every later program on this display. Missing any, GNUstep measures.
  if (found == kStyles) publishOffsets(display, offsets);
  XSync(display, False);
  return found == kStyles;
}

UndecoratedWindowOffsets::UndecoratedWindowOffsets(::Display* display) : display_(display) {
  // Offsets someone else published (a window manager's own) are left alone.
  if (display == nullptr || windowManagerRuns(display) || offsetsPublished(display)) return;
  publishOffsets(display, {});
  published_ = true;
}

UndecoratedWindowOffsets::~UndecoratedWindowOffsets() {
  if (!published_) return;
  XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, kOffsetsProperty, False));
  // Sent now: the connection may stay open, idle, for the rest of the run.
  XFlush(display_);
}

}  // namespace crv
