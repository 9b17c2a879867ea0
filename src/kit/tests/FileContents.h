#pragma once
// Reads back what a file-handling test wrote, whole.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kit_test {

// The file's whole text; empty when it cannot be read.
inline std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kit_test
