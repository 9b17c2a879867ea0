#pragma once
// Finding the rows of a native menu that is open on the screen.

#include "base/Geometry.h"

#include <optional>
#include <string>
#include <utility>

namespace skelby::test {

// The screen point (X root coordinates) at the middle of the row of that
// caption in an open menu; none while no open menu shows it.
std::optional<std::pair<int, int>> openMenuRowCenter(const std::string& caption);

// The X root rectangle (top-left origin) of the window of the open menu that
// shows a row of that caption; none while no open menu shows it.
std::optional<base::IntRect> openMenuFrame(const std::string& caption);

}  // namespace skelby::test
