#include "macos/Displays.h"

#include "base/FileTimes.h"
#include "macos/ApplicationActivation.h"
#include "macos/WindowDelegateNotifications.h"
#include "macos/WindowOcclusion.h"
#include "macos/DisplayState.h"
#include "macos/LayoutFileReader.h"
#include "macos/MenuBarGeometry.h"
#include "macos/ShieldingWindows.h"
#include "macos/WindowCollectionBehavior.h"
#include "macos/XDisplays.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/RunLoop.h"

#include <X11/extensions/Xrandr.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

extern "C" {
extern id NSApp;
}

namespace macos {
namespace {

// One version of the layout file on disk; none while there is none.
using FileStamp = std::optional<base::FileVersion>;

FileStamp stampOf(const std::filesystem::path& path) { return base::fileVersionOf(path); }

// An edit within one tick of the clock after the stamp, of the same size and
// in place, leaves the file's times as they were: such a stamp proves nothing.
bool stillStamped(const FileStamp& stamp, const FileStamp& now) {
  if (!stamp || !now) return !stamp && !now;
  return base::sameFileVersion(*stamp, *now);
}

struct State {
  std::optional<DisplayLayout> layout;
  std::filesystem::path file;  // the layout file, or empty for the X server's displays
  FileStamp stamp;
  XConnection x;
  bool xOpened = false;
  bool installed = false;
  // Reads of the layout file for the watcher, off the main thread.
  std::unique_ptr<LayoutFileReader> reader;
};

State& state() {
  static State s;
  return s;
}

std::filesystem::path layoutFileFromEnvironment() {
  const char* value = std::getenv(kDisplayLayoutVariable);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// A layout file describes displays on the real X root: they must lie on it.
void fitToRoot(DisplayLayout& layout, const std::filesystem::path& file, ::Display* x) {
  double width = 0, height = 0;
  readRootSize(x, width, height);
  for (std::size_t i = 0; i < layout.displays.size(); ++i) {
    const DisplayInfo& d = layout.displays[i];
    if (d.frame.maxX() > width || d.frame.maxY() > height) {
      std::ostringstream message;
      message << "display layout file \"" << file.string() << "\": display " << d.id
              << " lies outside the X screen (" << width << "x" << height << ")";
      throw DisplayLayoutError(message.str());
    }
  }
  layout.rootWidth = width;
  layout.rootHeight = height;
}

DisplayLayout readLayout() {
  State& s = state();
  s.file = layoutFileFromEnvironment();
  if (!s.file.empty()) {
    s.stamp = stampOf(s.file);
    DisplayLayout layout = loadDisplayLayoutFile(s.file);
    if (::Display* x = detail::xConnection()) fitToRoot(layout, s.file, x);
    return layout;
  }
  if (::Display* x = detail::xConnection()) {
    DisplayLayout layout = readXDisplays(x);
    declareShownMenuBar(layout, shownMenuBarHeight());
    return layout;
  }
  return {};
}

void postScreenParametersChanged() {
  objc::AutoreleasePool pool;
  ns::NotificationCenter::defaultCenter().post("NSApplicationDidChangeScreenParametersNotification", NSApp);
}

}  // namespace

namespace detail {

::Display* xConnection() {
  State& s = state();
  if (!s.xOpened) {
    s.xOpened = true;
    s.x.reset(XOpenDisplay(nullptr));
    int eventBase = 0, errorBase = 0;
    if (s.x && XRRQueryExtension(s.x.get(), &eventBase, &errorBase)) {
      XRRSelectInput(s.x.get(), DefaultRootWindow(s.x.get()),
                     RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    // The desktop's work area is a property of the root; the root's children
    // come, go, move and restack (the window stacking).
    if (s.x) XSelectInput(s.x.get(), DefaultRootWindow(s.x.get()), PropertyChangeMask | SubstructureNotifyMask);
  }
  return s.x.get();
}

bool layoutFileChanged() {
  const State& s = state();
  return layoutFileFromEnvironment() != s.file || (!s.file.empty() && !stillStamped(s.stamp, stampOf(s.file)));
}

}  // namespace detail

const DisplayLayout& currentDisplayLayout() {
  State& s = state();
  if (!s.layout) s.layout = readLayout();
  return *s.layout;
}

void installDisplayServices() {
  State& s = state();
  if (s.installed) return;
  const DisplayLayout& layout = currentDisplayLayout();  // throws before anything is installed
  detail::installScreenMethods();
  detail::rebuildScreenObjects(layout);
  detail::startDisplayWatcher();
  detail::startWindowScreenTracking();
  installWindowCollectionBehavior();
  installWindowDelegateNotifications();
  installWindowOcclusion();
  installShieldingWindows();
  installApplicationActivation();
  installMenuBarGeometry();
  detail::startWindowStacking();
  s.installed = true;
}

namespace {

// Takes a display list read afresh: when it differs from the current one, it
// replaces it and the change is announced.
bool adoptLayout(DisplayLayout fresh) {
  State& s = state();
  if (s.layout && *s.layout == fresh) return false;
  s.layout = std::move(fresh);
  if (s.installed) {
    detail::rebuildScreenObjects(*s.layout);
    detail::windowsFollowTheirDisplays();
    fitMenuBarToDisplays();
  }
  postScreenParametersChanged();
  return true;
}

void keepPreviousDisplays(const std::string& refusal) {
  std::fprintf(stderr, "%s; keeping the previous displays\n", refusal.c_str());
}

// Back on the main thread with a read of the layout file.
void layoutFileRead(LayoutFileRead read) {
  State& s = state();
  if (read.file != s.file) return;  // the variable names another file now, read after this one
  if (!read.layout) return keepPreviousDisplays(read.refusal);
  try {
    if (::Display* x = detail::xConnection()) fitToRoot(*read.layout, read.file, x);
  } catch (const DisplayLayoutError& error) {
    return keepPreviousDisplays(error.what());
  }
  adoptLayout(std::move(*read.layout));
}

}  // namespace

bool refreshDisplays() {
  DisplayLayout fresh;
  try {
    fresh = readLayout();
  } catch (const DisplayLayoutError& error) {
    keepPreviousDisplays(error.what());
    return false;
  }
  return adoptLayout(std::move(fresh));
}

namespace detail {

void refreshDisplaysSoon() {
  State& s = state();
  s.file = layoutFileFromEnvironment();
  if (s.file.empty()) {
    refreshDisplays();
    return;
  }
  // Taken before the read, as readLayout does: an edit made while it reads
  // is another change.
  s.stamp = stampOf(s.file);
  if (!s.reader) s.reader = std::make_unique<LayoutFileReader>(&layoutFileRead);
  s.reader->read(s.file);
}

bool readingDisplays() {
  const State& s = state();
  return s.reader && s.reader->reading();
}

namespace {

void readDisplaysWithTheMenuBar(id, SEL, id) {
  objc::runGuarded("display services: the displays with the menu bar", [] { refreshDisplays(); });
}

}  // namespace

void menuBarShown() {
  const State& s = state();
  if (!s.installed || !s.file.empty()) return;
  static const objc::Ref reader = objc::Ref::adopt(objc::allocInit(
      objc::ClassBuilder("SKMenuBarDisplayReader", "NSObject").method("readDisplays:", &readDisplaysWithTheMenuBar).build()));
  // Not now: GNUstep is placing the bar, which a new display list refits.
  objc::AutoreleasePool pool;
  ns::performLater(reader.get(), objc::sel("readDisplays:"), 0);
}

}  // namespace detail

}  // namespace macos
