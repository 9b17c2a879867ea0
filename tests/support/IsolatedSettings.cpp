#include "IsolatedSettings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

namespace skelby::test {
namespace {
const std::filesystem::path* currentRoot = nullptr;
constexpr const char* kRootVariable = "SKELBY_TEST_ROOT";

void prepareFolder(const std::filesystem::path& root) {
  const auto home = root / "home";
  const auto defaults = home / "GNUstep" / "Defaults";
  std::filesystem::create_directories(defaults);
  std::filesystem::create_directories(root / "tmp");

  const auto config = root / "GNUstep.conf";
  std::ofstream(config) << "GNUSTEP_USER_DIR=" << (home / "GNUstep").string() << "\n"
                        << "GNUSTEP_USER_DEFAULTS_DIR=" << defaults.string() << "\n"
                        << "GNUSTEP_USER_CONFIG_FILE=" << (root / "user.conf").string() << "\n";
  setenv("GNUSTEP_CONFIG_FILE", config.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  setenv(kRootVariable, root.c_str(), 1);
}

bool keepTestFiles() { return std::getenv("SKELBY_KEEP_TEST_FILES") != nullptr; }

// GNUstep's own exit handlers may write the settings store's lock again after
// main() returned; this one, registered before GNUstep starts, runs after them.
std::string& rootToRemoveAtExit() {
  static std::string root;
  return root;
}

void removeRootAtExit() {
  if (rootToRemoveAtExit().empty() || keepTestFiles()) return;
  std::error_code ignored;
  std::filesystem::remove_all(rootToRemoveAtExit(), ignored);
}

}  // namespace

bool startIsolated(char** argv) {
  const char* existing = std::getenv(kRootVariable);
  if (existing != nullptr && std::filesystem::is_directory(existing)) return true;
  std::string pattern = (std::filesystem::temp_directory_path() / "skelby-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  prepareFolder(pattern);
  execv("/proc/self/exe", argv);
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return false;
}

IsolatedSettings::IsolatedSettings() {
  const char* root = std::getenv(kRootVariable);
  if (root == nullptr) throw std::logic_error("IsolatedSettings needs startIsolated() first");
  root_ = root;
  // Children this process starts (a launched program) get folders of their own.
  unsetenv(kRootVariable);
  currentRoot = &root_;
  if (rootToRemoveAtExit().empty()) {
    rootToRemoveAtExit() = root_.string();
    std::atexit(&removeRootAtExit);
  }
}

IsolatedSettings::~IsolatedSettings() {
  currentRoot = nullptr;
  if (keepTestFiles()) return;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

const std::filesystem::path& testRoot() {
  if (currentRoot == nullptr) throw std::logic_error("no isolated test settings in this process");
  return *currentRoot;
}

}  // namespace skelby::test
