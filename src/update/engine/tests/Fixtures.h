#pragma once
// The text of a fixture file from tests/fixtures, named after its scenario.

#include "BuildPaths.h"
#include "FileContents.h"

#include <filesystem>
#include <string>

namespace update::test {

inline std::string fixture(const char* name) {
  return skelby::test::contentOf(std::filesystem::path(skelby::build::updateFixtures) / name);
}

}  // namespace update::test
