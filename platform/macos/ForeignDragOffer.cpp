/*
 * Reads a foreign drag's offer on a separate X connection. A requestor connection, opened on first
 * use, owns a 1×1 input-only window. The source is asked to convert XdndSelection to a type, the
 * code waits for SelectionNotify on that window until a deadline, and the answer is taken from a
 * property of the window. readForeignDragOffer gathers the types named in the XdndEnter message,
 * takes files from text/uri-list, and takes text from the first UTF-8 type that answers. X errors
 * from a vanished source are ignored for the whole read.
 */
#include "macos/ForeignDragOffer.h"

#include "base/FileURL.h"
#include "macos/NativeXWindow.h"
#include "macos/XDisplays.h"
#include "macos/XQueries.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <memory>

namespace macos {
namespace {

// A connection of the program's own that only ever waits for selection
// answers, so that no event of GNUstep's or the display services' is taken.
struct Requestor {
  XConnection x;
  Window window = 0;
};

Requestor* requestor() {
  // Opened once per process. A failed open stays stored, so every later call returns null without
  // trying again.
  static std::unique_ptr<Requestor> r = [] {
    auto made = std::make_unique<Requestor>();
    ::Display* gnustep = gnustepXConnection();
    // Same display as GNUstep's connection; with none, XOpenDisplay falls back to the DISPLAY
    // environment variable.
    made->x.reset(XOpenDisplay(gnustep != nullptr ? DisplayString(gnustep) : nullptr));
    if (made->x) {
      XSetWindowAttributes attributes{};
      // Placed off-screen and never mapped here; it serves only as the requestor and as the holder
      // of the answer's property.
      made->window = XCreateWindow(made->x.get(), DefaultRootWindow(made->x.get()), -10, -10, 1, 1, 0, 0, InputOnly,
                                   CopyFromParent, 0, &attributes);
    }
    return made;
  }();
  return r->x ? r.get() : nullptr;
}

// The selection answer for `property` on the requestor, until the deadline.
bool awaitSelectionNotify(::Display* x, Window window, std::chrono::steady_clock::time_point deadline,
                          XSelectionEvent& answer) {
  XEvent event;
  while (true) {
    // Takes only this window's SelectionNotify and leaves any other event queued.
    if (XCheckTypedWindowEvent(x, window, SelectionNotify, &event)) {
      answer = event.xselection;
      return true;
    }
    // The time left is recomputed each round. With 1000 ms of patience and an answer after 300 ms,
    // poll wakes on the readable socket, XEventsQueued pulls the data into the queue, and the next
    // check finds the event.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{ConnectionNumber(x), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(left.count()));
    XEventsQueued(x, QueuedAfterReading);
  }
}

// The source's data of type `type`; none when it refuses, is gone, answers
// too late or sends it in pieces (drags carry short texts).
std::optional<std::string> convert(const Requestor& r, Atom type, std::chrono::milliseconds patience) {
  ::Display* x = r.x.get();
  const Atom selection = XInternAtom(x, "XdndSelection", False);
  const Atom property = XInternAtom(x, "SKELBY_DRAG_DATA", False);
  XConvertSelection(x, selection, type, property, r.window, CurrentTime);
  XFlush(x);
  XSelectionEvent answer{};
  if (!awaitSelectionNotify(x, r.window, std::chrono::steady_clock::now() + patience, answer) ||
      answer.property == None) {
    return std::nullopt;
  }
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* bytes = nullptr;
  // The length is counted in 32-bit units, so up to 4 MiB is read. The property is deleted as it
  // is read, so the next conversion finds it empty.
  const int status = XGetWindowProperty(x, r.window, property, 0, 1 << 20, True, AnyPropertyType, &actualType,
                                        &format, &count, &remaining, &bytes);
  std::unique_ptr<unsigned char, int (*)(void*)> owned(bytes, &XFree);
  // INCR means the data arrives in pieces, which is not followed. Only 8-bit data is accepted.
  if (status != Success || bytes == nullptr || format != 8 || actualType == XInternAtom(x, "INCR", False)) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

std::vector<Atom> offeredTypes(::Display* x, const XClientMessageEvent& enter) {
  const auto source = static_cast<Window>(enter.data.l[0]);
  std::vector<Atom> types;
  // Otherwise at most three types sit in l[2] to l[4], and None slots are skipped.
  if ((enter.data.l[1] & 1) != 0) {  // more than three: listed on the source
    for (long type : longProperty(x, source, "XdndTypeList", XA_ATOM)) types.push_back(static_cast<Atom>(type));
  } else {
    for (int i = 2; i <= 4; ++i) {
      if (enter.data.l[i] != None) types.push_back(static_cast<Atom>(enter.data.l[i]));
    }
  }
  return types;
}

}  // namespace

ForeignDragOffer readForeignDragOffer(const XClientMessageEvent& enter, std::chrono::milliseconds patience) {
  ForeignDragOffer offer;
  Requestor* r = requestor();
  // Without a connection the offer stays empty.
  if (r == nullptr) return offer;
  ::Display* x = r->x.get();
  const IgnoringXErrors sourceMayBeGone(x);
  const std::vector<Atom> types = offeredTypes(x, enter);
  const auto offered = [&](const char* name) {
    const Atom atom = XInternAtom(x, name, False);
    return std::find(types.begin(), types.end(), atom) != types.end() ? atom : Atom{None};
  };
  if (const Atom list = offered("text/uri-list")) {
    if (auto text = convert(*r, list, patience)) {
      for (const auto& path : base::filePathsInURIList(*text)) offer.files.push_back(path.string());
    }
  }
  for (const char* name : {"text/plain;charset=utf-8", "UTF8_STRING"}) {
    const Atom type = offered(name);
    if (type == None) continue;
    // A type that fails leaves text empty, and the next type is tried.
    offer.text = convert(*r, type, patience);
    if (offer.text) break;
  }
  return offer;
}

}  // namespace macos
