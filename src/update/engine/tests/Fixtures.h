#pragma once
// The text of a fixture file from tests/fixtures, named after its scenario.

#include "BuildPaths.h"

#include <fstream>
#include <sstream>
#include <string>

namespace update::test {

inline std::string fixture(const char* name) {
  std::ifstream in(std::string(skelby::build::updateFixtures) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace update::test
