#include "macos/LostXConnection.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace macos {
namespace {

struct Ending {
  std::string programName;
  std::function<void()> lastWords;
};

Ending& ending() {
  static Ending kept;
  return kept;
}

[[noreturn]] void endNow(::Display* display) {
  // The last words may touch X again and land here once more.
  static bool ending_already = false;
  if (ending_already) std::_Exit(1);
  ending_already = true;
  const Ending& how = ending();
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  std::fprintf(stderr, "%s: the connection to the X display %s was lost; %s quits.\n", how.programName.c_str(),
               name != nullptr && *name != '\0' ? name : "(unknown)", how.programName.c_str());
  std::fflush(stderr);
  if (how.lastWords) {
    // Nothing may stop the ending: a failure here has nowhere to go.
    try {
      how.lastWords();
    } catch (...) {
    }
  }
  // No exit handlers and no static destructors: the windows they would tear
  // down belong to a server that is gone.
  std::_Exit(1);
}

int connectionLost(::Display* display) { endNow(display); }

}  // namespace

void endOnLostXConnection(std::string programName, std::function<void()> lastWords) {
  ending() = Ending{std::move(programName), std::move(lastWords)};
  XSetIOErrorHandler(&connectionLost);
}

}  // namespace macos
