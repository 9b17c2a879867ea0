#include "IsolatedSettings.h"

#include "TestJanitor.h"
#include "objc/Ref.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/un.h>
#include <unistd.h>

extern char** environ;

namespace skelby::test {
namespace {
const std::filesystem::path* currentRoot = nullptr;
constexpr const char* kRootVariable = "SKELBY_TEST_ROOT";

// GNUstep's message ports are sockets in its temporary folder, and a socket's
// path holds at most 107 bytes: past that its pasteboard and notification
// servers never answer and each test waits out its deadline. The deepest is a
// launched program's, ROOT/app/tmp/NSMessagePort/ports/PID.N.
constexpr std::size_t kSocketPathLimit = sizeof(sockaddr_un::sun_path) - 1;
constexpr std::string_view kDeepestSocket = "/skelby-test-XXXXXX/app/tmp/NSMessagePort/ports/4194304.999";

bool temporaryFolderFitsSockets(const std::filesystem::path& folder) {
  if (folder.string().size() + kDeepestSocket.size() <= kSocketPathLimit) return true;
  std::fprintf(stderr, "test main: the temporary folder %s is %zu characters long; GNUstep's sockets need it at most %zu (TMPDIR)\n",
               folder.c_str(), folder.string().size(), kSocketPathLimit - kDeepestSocket.size());
  errno = ENAMETOOLONG;
  return false;
}

// The test process's end of the pipe to its janitor.
int janitorPipe = -1;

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

// GNUstep's own exit handlers may write the settings store's lock again, and
// its message ports their name server's lock, after main() returned; this one,
// registered before GNUstep takes the folder, runs after them.
std::string& rootToRemoveAtExit() {
  static std::string root;
  return root;
}

// The process that made the folder: a child forked from it without a new
// program runs the same exit handlers, and leaves the folder to its parent.
pid_t rootOwner = 0;

void removeRootAtExit() {
  if (rootToRemoveAtExit().empty() || getpid() != rootOwner) return;
  stopProcessesStartedIn(rootToRemoveAtExit());
  if (testFailed) std::fprintf(stderr, "test files kept in %s\n", rootToRemoveAtExit().c_str());
  if (!keepTestFiles() && !testFailed) {
    std::error_code ignored;
    std::filesystem::remove_all(rootToRemoveAtExit(), ignored);
  }
  if (janitorPipe >= 0) dismissJanitor(std::exchange(janitorPipe, -1));
}

}  // namespace

bool startIsolated(char** argv) {
  const char* existing = std::getenv(kRootVariable);
  if (existing != nullptr && std::filesystem::is_directory(existing)) return true;
  if (!temporaryFolderFitsSockets(std::filesystem::temp_directory_path())) return false;
  std::string pattern = (std::filesystem::temp_directory_path() / "skelby-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  // Before the environment names the folder: the janitor is not one of the
  // processes it ends.
  const int janitor = startJanitor(pattern);
  prepareFolder(pattern);
  if (janitor >= 0) {
    janitorPipe = janitor;
    keepJanitorPipeFromChildren(janitor);
  }
  rootToRemoveAtExit() = pattern;
  rootOwner = getpid();
  std::atexit(&removeRootAtExit);
  // Nothing has asked GNUstep for its configuration yet: it takes the new
  // environment as if the process had started with it, which spares each test
  // process a second start (under the sanitizers a costly one).
  int count = 0;
  while (argv[count] != nullptr) ++count;
  objc::AutoreleasePool pool;
  ns::ProcessInfo::reinitialize(argv, count, environ);
  return true;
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
