#pragma once
// The text of one entry of the engine's in-memory log. Pure: no platform here.

#include <string>
#include <string_view>

namespace update {

// Messages name their class first ("YsUpdateEngineV9.run ..."); the log
// drops that class name.
inline constexpr std::string_view kEngineClassPrefix = "YsUpdateEngineV9.";

// `timeText`, two spaces, then `message` without a leading class name
// (matched without regard to case).
std::string engineLogEntry(std::string_view timeText, std::string_view message);

}  // namespace update
