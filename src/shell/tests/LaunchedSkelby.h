#pragma once
// Launches the built program as a user would: its own settings folder with
// prepared settings, a display layout, the current X display; stops it again.
// Shared by the end-to-end test and the start-up benchmark.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skelby::launch {

// One prepared setting as a property-list value: "<integer>1</integer>",
// "<true/>", "<real>35</real>" ...
struct Setting {
  std::string key;
  std::string plistValue;
};
Setting integerSetting(std::string key, long value);
Setting boolSetting(std::string key, bool value);
Setting realSetting(std::string key, double value);
// The preferences window stays shut at launch.
Setting noPreferencesAtLaunch();

// Environment variables set for the program beside the prepared ones, in place
// of the same variables of the test process.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The application's settings domain: its bundle identifier.
inline constexpr const char* kSettingsDomain = "com.tarnwick.skelby";

// Gives `root` a GNUstep configuration whose settings store lies inside it
// (made once; later calls keep it). Answers the settings folder.
std::filesystem::path prepareSettingsStore(const std::filesystem::path& root);

// Prepares the settings store of `root` and stores `settings` in the global
// domain (NSGlobalDomain), which every program of the user reads.
void writeGlobalSettings(const std::filesystem::path& root, const std::vector<Setting>& settings);

// Runs the GNUstep `defaults` tool on the settings store of `root`, as a user
// would type it; answers its standard output, or none when it failed.
std::optional<std::string> runDefaultsTool(const std::filesystem::path& root, const std::vector<std::string>& arguments);

// How to run the program as a user who is not the superuser: the tests run
// as root, whom no permission stops. The launcher and environment to start
// LaunchedSkelby with.
struct Unprivileged {
  std::vector<std::string> launcher;
  Environment environment;
};
// Hands `root` (prepared, its settings in place) to the unprivileged user
// nobody, lets that user reach the X server and gives it a temporary folder
// of its own there.
Unprivileged runAsNobody(const std::filesystem::path& root);

class LaunchedSkelby {
 public:
  // Prepares `root` (a fresh folder) with a GNUstep configuration, the
  // settings (when there are any: none leaves the store as it is) and the
  // layout, and starts `executable` with them. An empty layout names no
  // layout file: the program runs on the X server's own displays.
  // With a `launcher` (a command that runs the rest of its arguments, such as
  // scripts/with-display), the program starts through it as a terminal's
  // foreground job: in a session and process group of its own.
  LaunchedSkelby(const std::filesystem::path& executable, const std::filesystem::path& root,
                 const std::string& layoutJson, const std::vector<Setting>& settings, bool withDisplay = true,
                 const Environment& environment = {}, const std::vector<std::string>& launcher = {});
  LaunchedSkelby(const LaunchedSkelby&) = delete;
  LaunchedSkelby& operator=(const LaunchedSkelby&) = delete;
  ~LaunchedSkelby();

  pid_t pid() const { return pid_; }
  std::chrono::steady_clock::time_point started() const { return started_; }
  bool running() const;
  // Whether it is stopped (SIGSTOP, Ctrl+Z in a terminal).
  bool stopped() const;
  // Asks the program to quit with SIGTERM, as the desktop does at log-out,
  // and waits for it: its exit code, or -1 when it ended by a signal or
  // was still running after `timeout`.
  int terminate(std::chrono::milliseconds timeout);
  // Sends the signal, as the desktop or a terminal does.
  void signal(int number) const;
  // Waits for the program to end: its exit code, or -1 when it ended by a
  // signal or was still running after `timeout`.
  int waitForExit(std::chrono::milliseconds timeout);
  // Ctrl-C in the terminal: SIGINT to the whole process group; then waits as
  // terminate() does.
  int interruptFromTerminal(std::chrono::milliseconds timeout);
  // Everything the program wrote on its standard error so far.
  std::string errorOutput() const;
  // The user and system CPU time so far, in seconds, of the program and of
  // the processes it started that still run (the sign-up page's helper and
  // its web engine); 0 once it is collected.
  double cpuSeconds() const;
  // Voluntary context switches so far: each is a wake-up from sleep.
  long wakeUps() const;
  // Those of the main thread alone, where the program's own timers run.
  long mainThreadWakeUps() const;

 private:
  pid_t pid_ = -1;
  mutable bool exited_ = false;
  mutable int status_ = 0;  // as waitpid gave it, once exited
  std::filesystem::path errorFile_;
  std::chrono::steady_clock::time_point started_;
};

// Paints the X root white while it lives, so that anything black on it was
// drawn by a window; under a compositor too (a white wallpaper pixmap). It keeps its X connection open: a virtual X server resets
// the root when its last client leaves.
class WhiteRootWindow {
 public:
  WhiteRootWindow();
  WhiteRootWindow(const WhiteRootWindow&) = delete;
  WhiteRootWindow& operator=(const WhiteRootWindow&) = delete;
  ~WhiteRootWindow();

 private:
  void* display_ = nullptr;
};

}  // namespace skelby::launch
