#pragma once
// Collects the bridge's diagnostic lines written while it lives, then puts the
// previous destination back.

#include "bridge/Diagnostics.h"

#include <string>
#include <vector>

namespace bridge::test {

class CapturedDiagnostics {
 public:
  CapturedDiagnostics()
      : previous_(setDiagnosticSink([this](std::string_view line) { lines_.emplace_back(line); })) {}
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;
  ~CapturedDiagnostics() { setDiagnosticSink(previous_); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  DiagnosticSink previous_;
};

}  // namespace bridge::test
