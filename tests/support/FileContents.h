#pragma once
// Reads back, whole, what a test or the program under test wrote.

#include "base/WholeFile.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace skelby::test {

// The file's bytes; empty when it cannot be read.
inline std::string contentOf(const std::filesystem::path& file) {
  // Larger than any file a test makes, the built package included.
  constexpr std::size_t kLargestTestFile = std::size_t{1} << 30;
  return base::readWholeFile(file, kLargestTestFile).valueOr(std::string());
}

}  // namespace skelby::test
