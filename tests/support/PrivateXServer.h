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

#include <filesystem>

namespace skelby::test {

// True when this test process runs as an X test of the suite: skelby_test
// names the desktop of every X test in SKELBY_TEST_DESKTOP. A test program
// started by hand without it runs on the display at hand.
bool wantsPrivateXServer();

// Starts the server with its cookie in `folder` and returns once it takes
// connections, with DISPLAY and XAUTHORITY naming it; throws when it cannot
// start.
void startPrivateXServer(const std::filesystem::path& folder);

}  // namespace skelby::test
