// Another X client that drags files onto a point of the screen, as a file
// manager does: it speaks the source side of XDND, answers the target's
// requests for the files' URI list, and prints how the drag ended
// ("dropped", "refused", "no target", "no answer", "no finish").
//
//   skelby_xdnd_file_source ROOT_X ROOT_Y PATH...

#include "ForeignFileDrag.h"
#include "base/FileURL.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long kVersion = 5;
constexpr std::chrono::milliseconds kPatience = skelby::test::ForeignFileDrag::kPatience;

struct Atoms {
  explicit Atoms(Display* x)
      : aware(XInternAtom(x, "XdndAware", False)),
        selection(XInternAtom(x, "XdndSelection", False)),
        typeList(XInternAtom(x, "XdndTypeList", False)),
        enter(XInternAtom(x, "XdndEnter", False)),
        position(XInternAtom(x, "XdndPosition", False)),
        status(XInternAtom(x, "XdndStatus", False)),
        leave(XInternAtom(x, "XdndLeave", False)),
        drop(XInternAtom(x, "XdndDrop", False)),
        finished(XInternAtom(x, "XdndFinished", False)),
        actionCopy(XInternAtom(x, "XdndActionCopy", False)),
        uriList(XInternAtom(x, "text/uri-list", False)),
        targets(XInternAtom(x, "TARGETS", False)) {}
  Atom aware, selection, typeList, enter, position, status, leave, drop, finished, actionCopy, uriList, targets;
};

// The server's time now, from a property change of our own.
Time serverTime(Display* x, Window window) {
  const Atom stamp = XInternAtom(x, "SKELBY_TIME_STAMP", False);
  XChangeProperty(x, window, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  XWindowEvent(x, window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

// The XDND-aware window under the point, inside a window manager's frame or
// not, and the protocol version both sides speak.
std::pair<Window, long> targetAt(Display* x, const Atoms& atoms, int rootX, int rootY) {
  const Window root = DefaultRootWindow(x);
  Window at = root;
  while (true) {
    int localX = 0, localY = 0;
    Window child = None;
    XTranslateCoordinates(x, root, at, rootX, rootY, &localX, &localY, &child);
    if (child == None) return {None, 0};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, child, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &remaining, &data);
    if (data != nullptr) {
      const long theirs = count > 0 ? *reinterpret_cast<long*>(data) : 0;
      XFree(data);
      return {child, std::min(kVersion, theirs)};
    }
    at = child;
  }
}

void sendMessage(Display* x, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(x, target, False, NoEventMask, &event);
  XFlush(x);
}

// Gives the requestor the URI list (or the types on offer) as asked.
void answer(Display* x, const Atoms& atoms, const XSelectionRequestEvent& request, const std::string& uriList) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = request.property != None ? request.property : request.target;
  if (request.selection == atoms.selection && request.target == atoms.uriList) {
    XChangeProperty(x, request.requestor, reply.xselection.property, atoms.uriList, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
  } else if (request.selection == atoms.selection && request.target == atoms.targets) {
    const Atom offered[] = {atoms.targets, atoms.uriList};
    XChangeProperty(x, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 2);
  } else {
    reply.xselection.property = None;
  }
  XSendEvent(x, request.requestor, False, NoEventMask, &reply);
  XFlush(x);
}

// Handles events until `done` says so; false at the deadline.
bool serveUntil(Display* x, const Atoms& atoms, const std::string& uriList,
                const std::function<bool(const XClientMessageEvent&)>& done,
                std::chrono::milliseconds patience = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == SelectionRequest) answer(x, atoms, event.xselectionrequest, uriList);
      if (event.type == ClientMessage && done(event.xclient)) return true;
    }
    pollfd readable{ConnectionNumber(x), POLLIN, 0};
    poll(&readable, 1, 50);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ROOT_X ROOT_Y PATH...\n", argv[0]);
    return 2;
  }
  const int rootX = std::atoi(argv[1]);
  const int rootY = std::atoi(argv[2]);
  std::string uriList;
  for (int i = 3; i < argc; ++i) uriList += base::fileURLText(argv[i]) + "\r\n";

  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  const Atoms atoms(x);
  const Window source = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(x, source, PropertyChangeMask);
  const Time time = serverTime(x, source);
  XChangeProperty(x, source, atoms.typeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms.uriList), 1);
  XSetSelectionOwner(x, atoms.selection, source, time);

  const auto [target, version] = targetAt(x, atoms, rootX, rootY);
  const auto report = [](const char* outcome) {
    std::printf("%s\n", outcome);
    std::fflush(stdout);
    return 0;
  };
  if (target == None) return report("no target");

  sendMessage(x, target, atoms.enter, static_cast<long>(source), version << 24, static_cast<long>(atoms.uriList), 0, 0);
  sendMessage(x, target, atoms.position, static_cast<long>(source), 0, (rootX << 16) | rootY, static_cast<long>(time),
              static_cast<long>(atoms.actionCopy));
  // Some targets answer the entry as well as the move: the last answer,
  // once they have been quiet for a moment, is the one that counts.
  bool accepted = false;
  const auto status = [&](const XClientMessageEvent& message) {
    if (message.message_type != atoms.status) return false;
    accepted = (message.data.l[1] & 1) != 0;
    return true;
  };
  const bool answered = serveUntil(x, atoms, uriList, status);
  const auto quietBy = std::chrono::steady_clock::now() + kPatience;
  while (answered && std::chrono::steady_clock::now() < quietBy &&
         serveUntil(x, atoms, uriList, status, std::chrono::milliseconds(500))) {
  }
  if (!answered || !accepted) {
    sendMessage(x, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
    // A source lives on after a drag: the target may still answer it.
    serveUntil(x, atoms, uriList, [](const XClientMessageEvent&) { return false; }, std::chrono::milliseconds(300));
    return report(answered ? "refused" : "no answer");
  }
  sendMessage(x, target, atoms.drop, static_cast<long>(source), 0, static_cast<long>(time), 0, 0);
  const bool finished = serveUntil(x, atoms, uriList, [&](const XClientMessageEvent& message) {
    return message.message_type == atoms.finished;
  });
  XCloseDisplay(x);
  return report(finished ? "dropped" : "no finish");
}
