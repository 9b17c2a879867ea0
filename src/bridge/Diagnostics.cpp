/*
 * One process-wide sink, made on first use and printing each line to standard error, receives
 * every diagnostic until setDiagnosticSink swaps it.
 */
#include "bridge/Diagnostics.h"

#include <iostream>
#include <utility>

namespace bridge {
namespace {

DiagnosticSink& currentSink() {
  static DiagnosticSink sink = [](std::string_view line) { std::cerr << line << '\n'; };
  return sink;
}

}  // namespace

void logDiagnostic(std::string_view line) {
  // An empty sink drops every line.
  if (currentSink()) currentSink()(line);
}

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) { return std::exchange(currentSink(), std::move(sink)); }

}  // namespace bridge
