#include "IsolatedSettings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace skelby::test {
namespace {
const std::filesystem::path* currentRoot = nullptr;
constexpr const char* kRootVariable = "SKELBY_TEST_ROOT";

void prepareFolder(const std::filesystem::path& root) {
  const auto home = root / "home";
  const auto defaults = home / "GNUstep" / "Defaults";
  std::filesystem::create_directories(defaults);
  // GNUstep keeps the names of its services (the pasteboard and notification
  // servers, which it starts on demand) in its temporary folder: a private one
  // gives the test services of its own, on its own X server. GNUstep takes
  // TMP or TEMP, and only a folder that no one else may enter.
  const auto temporary = root / "tmp";
  std::filesystem::create_directories(temporary);
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

  const auto config = root / "GNUstep.conf";
  std::ofstream(config) << "GNUSTEP_USER_DIR=" << (home / "GNUstep").string() << "\n"
                        << "GNUSTEP_USER_DEFAULTS_DIR=" << defaults.string() << "\n"
                        << "GNUSTEP_USER_CONFIG_FILE=" << (root / "user.conf").string() << "\n";
  setenv("GNUSTEP_CONFIG_FILE", config.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) setenv(variable, temporary.c_str(), 1);
  setenv(kRootVariable, root.c_str(), 1);
}

bool keepTestFiles() { return std::getenv("SKELBY_KEEP_TEST_FILES") != nullptr; }

// Whether process `pid` runs with `temporary` as its temporary folder.
bool usesTemporaryFolder(pid_t pid, const std::string& temporary) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const std::string wanted = "TMP=" + temporary;
  std::string entry;
  while (std::getline(file, entry, '\0')) {
    if (entry == wanted) return true;
  }
  return false;
}

// The services GNUstep started for this test outlive it otherwise: each
// registered its port under the private temporary folder, named by its
// process id.
void stopServicesStartedHere(const std::filesystem::path& root) {
  const auto temporary = root / "tmp";
  std::error_code error;
  for (const auto& port : std::filesystem::directory_iterator(temporary / "NSMessagePort" / "ports", error)) {
    const std::string name = port.path().filename().string();
    const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    if (pid > 0 && pid != getpid() && usesTemporaryFolder(pid, temporary.string())) kill(pid, SIGTERM);
  }
}

// GNUstep's own exit handlers may write the settings store's lock again after
// main() returned; this one, registered before GNUstep starts, runs after them.
std::string& rootToRemoveAtExit() {
  static std::string root;
  return root;
}

void removeRootAtExit() {
  if (rootToRemoveAtExit().empty()) return;
  stopServicesStartedHere(rootToRemoveAtExit());
  if (keepTestFiles()) return;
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
  // The exit handler removes it, after GNUstep let go of its services.
  if (keepTestFiles() || rootToRemoveAtExit() == root_.string()) return;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

const std::filesystem::path& testRoot() {
  if (currentRoot == nullptr) throw std::logic_error("no isolated test settings in this process");
  return *currentRoot;
}

}  // namespace skelby::test
