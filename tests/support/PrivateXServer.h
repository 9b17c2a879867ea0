#pragma once
// A virtual X server of the test process's own.
//
// X tests registered with skelby_test(... X11) run in parallel, each on its
// own server: nothing one test leaves on the screen (a window, a grab, a
// window manager on its way out) reaches another, and none waits for the
// display. The test main starts the server before anything connects to X and
// points DISPLAY and XAUTHORITY at it, so programs the test launches use it
// too. It ends with the test process, however that ends, and not before:
// the class library keeps its connection until the very end of the process,
// and a server that went first would turn a passed test into a failed exit.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace skelby::test {

// True when this test process runs as an X test of the suite: skelby_test
// names the desktop of every X test in SKELBY_TEST_DESKTOP. A test program
// started by hand without it runs on the display at hand.
bool wantsPrivateXServer();

// Starts the server with its cookie in `folder` and returns once it takes
// connections, with DISPLAY and XAUTHORITY naming it; throws when it cannot
// start.
void startPrivateXServer(const std::filesystem::path& folder);

struct XvfbProcess {
  pid_t pid = -1;
  std::string display;  // ":N"
};

// One more virtual X server, beside the test's own and admitting the same
// clients, that the test can stop while a program it launched still talks
// to it: a desktop session that ends under the program. It stops, at the
// latest, when the object goes.
class SecondXServer {
 public:
  // Its files go into `folder`. Needs the test's private server (its cookie).
  explicit SecondXServer(const std::filesystem::path& folder);
  SecondXServer(const SecondXServer&) = delete;
  SecondXServer& operator=(const SecondXServer&) = delete;
  ~SecondXServer();

  const std::string& display() const { return server_.display; }
  // Stops the server and waits until it has gone; every connection breaks.
  void end();

 private:
  XvfbProcess server_;
};

}  // namespace skelby::test
