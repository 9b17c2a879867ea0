#pragma once
// Finding the rows of a native menu that is open on the screen.

#include <optional>
#include <string>
#include <utility>

namespace skelby::test {

// The screen point (X root coordinates) at the middle of the row of that
// caption in an open menu; none while no open menu shows it.
std::optional<std::pair<int, int>> openMenuRowCenter(const std::string& caption);

}  // namespace skelby::test
