#pragma once
// One-line diagnostics of the bridge ("<module or class>.<method> <message>")
// that the user never sees. They go to the class library's system debug log
// once the bridge library has connected it, and to standard error before.

#include <functional>
#include <string_view>

namespace bridge {

using DiagnosticSink = std::function<void(std::string_view line)>;

void logDiagnostic(std::string_view line);

// Replaces where diagnostic lines go; answers the sink that was in place.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

}  // namespace bridge
