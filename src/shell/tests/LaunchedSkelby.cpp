/*
 * Prepares a private GNUstep settings store under a test folder, starts the program there with a
 * rewritten environment, and then watches, measures or stops it. prepareSettingsStore is the
 * common first step: writeGlobalSettings, runDefaultsTool, runAsNobody and the LaunchedSkelby
 * constructor all call it, and only the first call in a folder creates anything. LaunchedSkelby
 * keeps the child's pid; running() reaps it with a non-blocking waitpid and records the status
 * that waitForExit and terminate report, and the measurements read /proc for that pid.
 * WhiteRootWindow holds an X connection open for as long as it lives.
 */
#include "LaunchedSkelby.h"

#include "FileContents.h"
#include "base/ProcessTree.h"
#include "ReachableByOthers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The test process's own environment, copied and filtered before each spawn.
extern char** environ;

namespace skelby::launch {

using skelby::test::contentOf;

namespace {

// The flush result is checked so that a failed write throws with the path instead of leaving a
// short file unnoticed.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Each key and its preformatted value are pasted in verbatim, in list order; an empty list gives
// an empty dict.
std::string settingsPlist(const std::vector<Setting>& settings) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const Setting& s : settings) text += "  <key>" + s.key + "</key>\n  " + s.plistValue + "\n";
  return text + "</dict>\n</plist>\n";
}

}  // namespace

Setting integerSetting(std::string key, long value) {
  return {std::move(key), "<integer>" + std::to_string(value) + "</integer>"};
}
Setting boolSetting(std::string key, bool value) { return {std::move(key), value ? "<true/>" : "<false/>"}; }
// std::to_string prints six decimals, so 35 becomes "<real>35.000000</real>".
Setting realSetting(std::string key, double value) {
  return {std::move(key), "<real>" + std::to_string(value) + "</real>"};
}
Setting noPreferencesAtLaunch() { return integerSetting("showPrefsOnLaunch", 1); }

// The existence of GNUstep.conf marks the folder as prepared: later calls return the same path
// without rewriting anything, so settings written earlier stay.
std::filesystem::path prepareSettingsStore(const std::filesystem::path& root) {
  const auto home = root / "home";
  const auto defaults = home / "GNUstep" / "Defaults";
  if (std::filesystem::exists(root / "GNUstep.conf")) return defaults;
  std::filesystem::create_directories(defaults);
  std::filesystem::create_directories(root / "tmp");
  // The user folder, defaults folder and user config file all lie inside root, so nothing in the
  // real home is read or written.
  writeFile(root / "GNUstep.conf", "GNUSTEP_USER_DIR=" + (home / "GNUstep").string() + "\n" +
                                       "GNUSTEP_USER_DEFAULTS_DIR=" + defaults.string() + "\n" +
                                       "GNUSTEP_USER_CONFIG_FILE=" + (root / "user.conf").string() + "\n");
  return defaults;
}

void writeGlobalSettings(const std::filesystem::path& root, const std::vector<Setting>& settings) {
  writeFile(prepareSettingsStore(root) / "NSGlobalDomain.plist", settingsPlist(settings));
}

std::optional<std::string> runDefaultsTool(const std::filesystem::path& root, const std::vector<std::string>& arguments) {
  prepareSettingsStore(root);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // An rfind at position 0 is a prefix test; the old HOME and GNUSTEP_CONFIG_FILE are dropped so
    // that the two added below are the only ones.
    if (variable.rfind("GNUSTEP_CONFIG_FILE=", 0) != 0 && variable.rfind("HOME=", 0) != 0) {
      environment.push_back(variable);
    }
  }
  environment.push_back("GNUSTEP_CONFIG_FILE=" + (root / "GNUstep.conf").string());
  environment.push_back("HOME=" + (root / "home").string());
  std::vector<char*> envp;
  // These pointers point into the strings of environment, which must stay alive and unchanged
  // until the spawn.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{"defaults"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end, its copy of the read end is closed,
  // and its errors are discarded.
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp searches PATH for the tool; a nonzero result means no child exists to read from
  // or wait for.
  const int failed = posix_spawnp(&pid, "defaults", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed, or read would never see end-of-file after the child
  // exits.
  close(channel[1]);
  std::string output;
  char buffer[256];
  // Reading to end-of-file before waiting keeps a large output from blocking the child on a full
  // pipe.
  for (ssize_t n; failed == 0 && (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(channel[0]);
  if (failed != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  // Output counts only after a normal exit with code 0; a nonzero code or a signal gives none.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::optional(output) : std::nullopt;
}

Unprivileged runAsNobody(const std::filesystem::path& root) {
  constexpr uid_t kNobody = 65534;
  prepareSettingsStore(root);
  // Lets other users pass through the parent so that nobody can get into root.
  skelby::test::letOthersReach(root.parent_path());
  // The X server's cookie, readable by that user.
  Environment environment;
  if (const char* authority = std::getenv("XAUTHORITY"); authority != nullptr) {
    // The copy is given to nobody below, with the rest of root; overwrite_existing lets a repeated
    // call succeed.
    std::filesystem::copy_file(authority, root / "xauthority", std::filesystem::copy_options::overwrite_existing);
    environment.emplace_back("XAUTHORITY", (root / "xauthority").string());
  }
  // GNUstep takes TEMP first: the test's own temporary folder stays in TMP,
  // by which the test ends what the program started.
  environment.emplace_back("TEMP", (root / "tmp").string());
  // The user's folders for data, caches and configuration, in the home it runs in.
  environment.emplace_back("XDG_DATA_HOME", (root / "home" / ".local" / "share").string());
  environment.emplace_back("XDG_CACHE_HOME", (root / "home" / ".cache").string());
  environment.emplace_back("XDG_CONFIG_HOME", (root / "home" / ".config").string());
  // The recursive iterator does not yield root itself, hence its own chown.
  if (chown(root.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("cannot give " + root.string() + " to nobody");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // lchown changes symbolic links themselves, not their targets, so nothing outside root changes
    // owner.
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) {
      throw std::runtime_error("cannot give " + entry.path().string() + " to nobody");
    }
  }
  // setpriv takes on nobody's user and group ids and drops supplementary groups, then runs the
  // words after it, to which the constructor appends the executable.
  return {{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, environment};
}

LaunchedSkelby::LaunchedSkelby(const std::filesystem::path& executable, const std::filesystem::path& root,
                               const std::string& layoutJson, const std::vector<Setting>& settings,
                               bool withDisplay, const Environment& extraEnvironment,
                               const std::vector<std::string>& launcher) {
  const auto home = root / "home";
  const auto defaults = prepareSettingsStore(root);
  // No settings, no file: a domain file written earlier stays.
  if (!settings.empty()) writeFile(defaults / (std::string(kSettingsDomain) + ".plist"), settingsPlist(settings));
  if (!layoutJson.empty()) writeFile(root / "layout.json", layoutJson);
  errorFile_ = root / "skelby-stderr.txt";

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // Without a display the test's DISPLAY is dropped and not replaced, so the program finds no X
    // server.
    bool replaced = !withDisplay && variable.rfind("DISPLAY=", 0) == 0;
    // The program starts as a user starts it: without the tests' debug-log copy.
    for (const char* name : {"GNUSTEP_CONFIG_FILE=", "HOME=", "TMPDIR=", "SKELBY_DISPLAY_LAYOUT=", "SKELBY_DEBUG_LOG="}) {
      replaced = replaced || variable.rfind(name, 0) == 0;
    }
    // A caller's variable displaces the test's of the same name: with {"LANG", "de"}, any
    // inherited LANG=... is skipped and LANG=de is appended below.
    for (const auto& [name, value] : extraEnvironment) replaced = replaced || variable.rfind(name + "=", 0) == 0;
    if (!replaced) environment.push_back(variable);
  }
  environment.push_back("GNUSTEP_CONFIG_FILE=" + (root / "GNUstep.conf").string());
  environment.push_back("HOME=" + home.string());
  // A temporary folder of the case's own choosing replaces the prepared one.
  if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(), [](const auto& e) { return e.first == "TMPDIR"; })) {
    environment.push_back("TMPDIR=" + (root / "tmp").string());
  }
  if (!layoutJson.empty()) environment.push_back("SKELBY_DISPLAY_LAYOUT=" + (root / "layout.json").string());
  for (const auto& [name, value] : extraEnvironment) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The launcher's words come first; posix_spawn does not search PATH, so the first word must be a
  // path.
  std::vector<std::string> words = launcher;
  words.push_back(executable.string());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Through a launcher, the program runs as a terminal's foreground job: a
  // session and process group of its own, which Ctrl-C reaches as a whole.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A new session also makes the child leader of a process group whose id is its pid, which
  // kill(-pid_) in interruptFromTerminal addresses.
  if (!launcher.empty()) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // Taken just before spawning, so timings include process creation.
  started_ = std::chrono::steady_clock::now();
  const int failed = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Throwing here means no destructor runs for this object.
  if (failed != 0) throw std::runtime_error("cannot start " + words.front());
}

int LaunchedSkelby::interruptFromTerminal(std::chrono::milliseconds timeout) {
  if (!running()) return -1;
  // A negative pid sends the signal to the process group whose id is pid_.
  kill(-pid_, SIGINT);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // Polls every 20 ms; the status reaped here stays in this local, not in status_.
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  exited_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

LaunchedSkelby::~LaunchedSkelby() {
  // A child never started or already reaped is left alone.
  if (pid_ <= 0 || !running()) return;
  kill(pid_, SIGTERM);
  // About two seconds of 20 ms polls for a graceful exit, then SIGKILL and a blocking wait, so no
  // zombie remains.
  for (int tries = 0; tries < 100; ++tries) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool LaunchedSkelby::stopped() const {
  const std::string stat = contentOf("/proc/" + std::to_string(pid_) + "/stat");
  // The command name in parentheses may itself contain ')', so the last one is searched; the state
  // letter sits two past it, after a space. In "42 (a) b) T 1" it finds 'T', stopped.
  const std::size_t after = stat.rfind(')');
  return after != std::string::npos && after + 2 < stat.size() && stat[after + 2] == 'T';
}

bool LaunchedSkelby::running() const {
  // WNOHANG returns pid_ only once the child has ended, and that call reaps it; afterwards exited_
  // and status_ answer without waiting again.
  if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

int LaunchedSkelby::terminate(std::chrono::milliseconds timeout) {
  if (!running()) return -1;
  // Member lookup finds signal(int) of this class, not the C library's signal().
  signal(SIGTERM);
  return waitForExit(timeout);
}

void LaunchedSkelby::signal(int number) const { kill(pid_, number); }

int LaunchedSkelby::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // An end by a signal, not an exit, gives -1.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string LaunchedSkelby::errorOutput() const { return contentOf(errorFile_); }

double LaunchedSkelby::cpuSeconds() const {
  double seconds = base::cpuSecondsOf(pid_);
  // Descendants are listed at the time of the call; one that already ended adds nothing.
  for (const pid_t pid : base::descendantsOf(pid_)) seconds += base::cpuSecondsOf(pid);
  return seconds;
}

namespace {

long voluntarySwitches(const std::filesystem::path& task) {
  std::istringstream status(contentOf(task / "status"));
  std::string line;
  while (std::getline(status, line)) {
    // In "voluntary_ctxt_switches:\t12" the text after the colon parses to 12, since stol skips
    // leading blanks; a missing line or empty content gives 0.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return 0;
}

}  // namespace

long LaunchedSkelby::wakeUps() const {
  long total = 0;
  // Every thread of the process counts.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
    total += voluntarySwitches(task.path());
  }
  return total;
}

long LaunchedSkelby::mainThreadWakeUps() const {
  const std::string pid = std::to_string(pid_);
  // The main thread's task id equals the process id.
  return voluntarySwitches(std::filesystem::path("/proc") / pid / "task" / pid);
}

WhiteRootWindow::WhiteRootWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) throw std::runtime_error("no X display");
  display_ = display;
  const Window root = DefaultRootWindow(display);
  const int screen = DefaultScreen(display);
  XSetWindowBackground(display, root, WhitePixel(display, screen));
  // Clearing after setting the background repaints the root white at once.
  XClearWindow(display, root);
  // A compositing manager draws the root from the wallpaper pixmap that the
  // desktop names; a white one, so that it shows white too.
  const Pixmap wallpaper = XCreatePixmap(display, root, 1, 1, static_cast<unsigned>(DefaultDepth(display, screen)));
  GC gc = XCreateGC(display, wallpaper, 0, nullptr);
  XSetForeground(display, gc, WhitePixel(display, screen));
  XFillRectangle(display, wallpaper, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);
  // Both properties name the pixmap as one 32-bit item; the pixmap is not freed, so it stays valid
  // while the connection is open.
  for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"}) {
    XChangeProperty(display, root, XInternAtom(display, name, False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&wallpaper), 1);
  }
  // Waits until the server has handled every request, so the root is white when the constructor
  // returns.
  XSync(display, False);
}

// Closing the connection frees what was created on it, the pixmap included.
WhiteRootWindow::~WhiteRootWindow() { XCloseDisplay(static_cast<Display*>(display_)); }

}  // namespace skelby::launch
