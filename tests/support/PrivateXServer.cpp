#include "PrivateXServer.h"

#include "FileContents.h"
#include "base/Descriptor.h"

#include <X11/Xauth.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace skelby::test {
namespace {

constexpr auto kStartDeadline = std::chrono::seconds(30);
// Wide enough for a layout of up to three displays side by side, as
// scripts/with-display makes it.
constexpr const char* kDefaultGeometry = "5760x1600x24";

std::string randomCookie() {
  std::array<char, 16> cookie{};
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(cookie.data(), cookie.size())) throw std::runtime_error("private X server: no random cookie");
  return std::string(cookie.data(), cookie.size());
}

// One entry for any display: the server admits the clients that hold it,
// and every client of this test finds it whatever the display's number is.
void writeAuthority(const std::filesystem::path& file, const std::string& cookie) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) throw std::runtime_error("private X server: cannot write " + file.string());
  std::string name = "MIT-MAGIC-COOKIE-1";
  std::string data = cookie;
  Xauth entry{};
  entry.family = FamilyWild;
  entry.name = name.data();
  entry.name_length = static_cast<unsigned short>(name.size());
  entry.data = data.data();
  entry.data_length = static_cast<unsigned short>(data.size());
  if (XauWriteAuth(out.get(), &entry) == 0) throw std::runtime_error("private X server: cannot write its cookie");
}

// The display number the server writes to `fd` once it takes connections.
std::string awaitDisplayNumber(int fd, pid_t server, const std::filesystem::path& log) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error("private X server: Xvfb did not start in time");
    }
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      int status = 0;
      waitpid(server, &status, WNOHANG);
      throw std::runtime_error("private X server: Xvfb ended: " + contentOf(log));
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

// The server's environment: this process's, with its allocator asking for
// huge pages. The frame buffer (some 37 MB at the default size) and the
// windows' pixmaps are touched a page at a time as they are first drawn;
// with 4 KiB pages that was some nine thousand page faults per start, a
// third of the server's processor time in every test.
std::vector<std::string> serverEnvironment() {
  constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with(kTunables)) continue;
    environment.emplace_back(*entry);
  }
  environment.push_back(std::string(kTunables) + "glibc.malloc.hugetlb=1");
  return environment;
}

// Starts Xvfb admitting the holders of the cookies in `authority`, its
// output in `log`; answers once it takes connections.
XvfbProcess startXvfb(const std::filesystem::path& authority, const std::filesystem::path& log) {
  const char* geometry = std::getenv("SKELBY_XVFB_GEOMETRY");
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("private X server: no pipe");
  base::Descriptor readEnd(ends[0]);
  base::Descriptor writeEnd(ends[1]);
  std::vector<std::string> arguments = {"Xvfb",     "-displayfd", std::to_string(writeEnd.get()),
                                        "-auth",    authority.string(),
                                        "-screen",  "0",
                                        geometry != nullptr ? geometry : kDefaultGeometry,
                                        "-nolisten", "tcp",
                                        // Held by no client between tests' programs: never reset.
                                        "-noreset", "+extension", "RANDR",
                                        // Keys do not repeat: xdotool held up between a key's
                                        // press and its release on a busy machine (past the
                                        // 660 ms delay) typed it again, a Tab twice.
                                        "-r",
                                        // Nothing draws with OpenGL (the sign-up page's web view
                                        // is told never to): without GLX the server does not load
                                        // Mesa, which was a third of its start.
                                        "-extension", "GLX"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = serverEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = getpid();
  const pid_t server = fork();
  if (server == 0) {
    // The server goes with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // Its own process group: a signal meant for the test's group (Ctrl-C)
    // reaches the test alone, and the server ends with it.
    setpgid(0, 0);
    fcntl(writeEnd.get(), F_SETFD, 0);
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (output >= 0) close(output);
  if (server < 0) throw std::runtime_error("private X server: cannot start Xvfb");
  writeEnd.close();
  try {
    return {server, ":" + awaitDisplayNumber(readEnd.get(), server, log)};
  } catch (...) {
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    throw;
  }
}

}  // namespace

bool wantsPrivateXServer() {
  return std::getenv("SKELBY_TEST_DESKTOP") != nullptr;
}

void startPrivateXServer(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto authority = folder / "xauthority";
  writeAuthority(authority, randomCookie());
  const XvfbProcess server = startXvfb(authority, folder / "xvfb.log");
  setenv("DISPLAY", server.display.c_str(), 1);
  setenv("XAUTHORITY", authority.c_str(), 1);
}

SecondXServer::SecondXServer(const std::filesystem::path& folder) {
  const char* authority = std::getenv("XAUTHORITY");
  if (authority == nullptr || *authority == '\0') throw std::runtime_error("second X server: no private X server runs");
  std::filesystem::create_directories(folder);
  server_ = startXvfb(authority, folder / "xvfb.log");
}

SecondXServer::~SecondXServer() { end(); }

void SecondXServer::end() {
  if (server_.pid <= 0) return;
  kill(server_.pid, SIGTERM);
  waitpid(server_.pid, nullptr, 0);
  server_.pid = -1;
}

}  // namespace skelby::test
