#include "IsolatedSettings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace skelby::test {
namespace {
const std::filesystem::path* currentRoot = nullptr;
}

IsolatedSettings::IsolatedSettings() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skelby-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a test folder");
  root_ = pattern;
  const auto home = root_ / "home";
  const auto defaults = home / "GNUstep" / "Defaults";
  std::filesystem::create_directories(defaults);
  std::filesystem::create_directories(root_ / "tmp");

  const auto config = root_ / "GNUstep.conf";
  std::ofstream(config) << "GNUSTEP_USER_DIR=" << (home / "GNUstep").string() << "\n"
                        << "GNUSTEP_USER_DEFAULTS_DIR=" << defaults.string() << "\n"
                        << "GNUSTEP_USER_CONFIG_FILE=" << (root_ / "user.conf").string() << "\n";
  setenv("GNUSTEP_CONFIG_FILE", config.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  currentRoot = &root_;
}

IsolatedSettings::~IsolatedSettings() {
  currentRoot = nullptr;
  if (std::getenv("SKELBY_KEEP_TEST_FILES") != nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

const std::filesystem::path& testRoot() {
  if (currentRoot == nullptr) throw std::logic_error("no isolated test settings in this process");
  return *currentRoot;
}

}  // namespace skelby::test
