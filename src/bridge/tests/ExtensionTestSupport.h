#pragma once
// What the run-time extension tests share: a started application, a window
// to place controls in, and the bridge's diagnostic lines captured.

#include "CapturedDiagnostics.h"

#include "corvane/ApplicationObject.h"
#include "corvane/WindowObject.h"

#include <memory>
#include <string>
#include <vector>

namespace bridge::test {

// Starts the one application object of this test process (once).
crv::Application& startedApplication();

// A shown document window with its content at `bounds` (top-left screen
// coordinates); closed when the test's pointer goes.
std::shared_ptr<crv::Window> shownWindow(const base::IntRect& bounds = {200, 200, 400, 300},
                                         const std::string& title = "bridge test window");

// Collects the bridge's diagnostic lines while it lives.

}  // namespace bridge::test
