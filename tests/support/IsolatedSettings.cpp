#include "IsolatedSettings.h"

#include "objc/Ref.h"
#include "objc/ns/UserDefaults.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// Kept when asked (SKELBY_KEEP_TEST_FILES) or when a test of the process failed.
bool keepTestFiles() { return std::getenv("SKELBY_KEEP_TEST_FILES") != nullptr; }
bool testFailed = false;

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

// The processes, other than this one, that inherited `temporary` from the
// test: the services GNUstep started on demand (the pasteboard and
// notification servers, which outlive the test otherwise), and programs the
// test launched. A service still starting has no port to find it by yet.
std::vector<pid_t> processesStartedHere(const std::string& temporary) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    if (pid != getpid() && usesTemporaryFolder(pid, temporary)) found.push_back(pid);
  }
  return found;
}

// Gone, or ended and waiting for its parent to collect it.
bool ended(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), {});
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X';
}

// Asks them to end, then ends those that did not in time: a service busy
// starting up does not act on the request.
void stopProcessesStartedHere(const std::filesystem::path& root) {
  const std::vector<pid_t> processes = processesStartedHere((root / "tmp").string());
  for (const pid_t pid : processes) kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (const pid_t pid : processes) {
    while (!ended(pid) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended(pid)) kill(pid, SIGKILL);
  }
}

// GNUstep's own exit handlers may write the settings store's lock again after
// main() returned; this one, registered before GNUstep starts, runs after them.
std::string& rootToRemoveAtExit() {
  static std::string root;
  return root;
}

// The process that made the folder: a child forked from it without a new
// program runs the same exit handlers, and leaves the folder to its parent.
pid_t rootOwner = 0;

void removeRootAtExit() {
  if (rootToRemoveAtExit().empty() || getpid() != rootOwner) return;
  stopProcessesStartedHere(rootToRemoveAtExit());
  if (testFailed) std::fprintf(stderr, "test files kept in %s\n", rootToRemoveAtExit().c_str());
  if (keepTestFiles() || testFailed) return;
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
    rootOwner = getpid();
    std::atexit(&removeRootAtExit);
  }
}

IsolatedSettings::~IsolatedSettings() {
  currentRoot = nullptr;
  // The exit handler removes it, after GNUstep let go of its services.
  if (keepTestFiles() || testFailed || rootToRemoveAtExit() == root_.string()) return;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void keepFilesOfFailedTest() { testFailed = true; }

void forgetStoredSettings() {
  objc::AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  std::vector<std::string> names;
  for (id name : defaults.persistentDomainNames()) names.push_back(ns::String(name).text());
  for (const std::string& name : names) defaults.removePersistentDomain(name);
}

const std::filesystem::path& testRoot() {
  if (currentRoot == nullptr) throw std::logic_error("no isolated test settings in this process");
  return *currentRoot;
}

}  // namespace skelby::test
