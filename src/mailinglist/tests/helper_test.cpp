// The web-view helper on its own, spoken to over its socket as the sign-up
// window would, its questions answered by the window's own rules, against
// HTTPS servers of the test's own: what the engine reaches, what it refuses
// (redirects included), what it reports of its settings, what its processes
// hold, that it answers while it runs, how long it waits for a server, and
// what the window hears when the page's process dies.
#include "BuildPaths.h"
#include "GreedyAnswers.h"
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "PollUntil.h"
#include "XInput.h"
#include "base/WholeFile.h"
#include "ProcessTree.h"
#include "kit/ChildProcess.h"
#include "mailinglist/HelperEnvironment.h"
#include "mailinglist/HelperProtocol.h"
#include "mailinglist/SignUpRules.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>

#include <X11/Xlib.h>  // last: its macros clash with the test framework's names

extern char** environ;

namespace mailinglist {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using skelby::test::HttpsTestServer;
using test::commandOf;
using test::descendantsNamed;
using test::descendantsOf;

// The engine's processes start on the first load: slow on a busy machine.
constexpr std::chrono::milliseconds kPageDeadline = 60s;

HttpsTestServer::Resource html(std::string body) {
  return {200, std::move(body), std::nullopt, HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"};
}
HttpsTestServer::Resource redirectTo(std::string address) {
  return {302, "", std::nullopt, HttpsTestServer::Delivery::Whole, std::move(address)};
}


std::set<std::string> openFilesOf(pid_t pid) {
  std::set<std::string> links;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    links.insert(fs::read_symlink(entry.path(), error).string());
  }
  return links;
}

pid_t pidOfDescriptor(int pidfd) {
  std::istringstream info(base::systemFileText("/proc/self/fdinfo/" + std::to_string(pidfd)));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pid:", 0) == 0) return std::stoi(line.substr(4));
  }
  return -1;
}

class web_view_helper : public ::testing::Test {
 protected:
  web_view_helper()
      : server_(authority_.issueForLoopback()),
        elsewhere_(authority_.issueForLoopback()),
        addresses_(signUpAddresses(server_.url(""), server_.url(""))) {}

  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 500, 226, 0, 0, 0xECECEC);
    XMapWindow(display_, parent_);
    XSync(display_, False);
  }

  void TearDown() override {
    if (helper_.channel.get() >= 0) {
      send({"quit", 0, ""});
      pollUntilEnded(helper_);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  void start(const std::vector<std::string>& more = {}) {
    const fs::path authorityFile = authority_.writeCertificate(skelby::test::testRoot() / "helper-authority.pem");
    std::vector<std::string> arguments = {
        "--channel", std::to_string(Pelkit::kChildChannelFd), "--parent", std::to_string(parent_), "--x", "0",
        "--y", "0", "--width", "500", "--height", "226", "--background", "ECECEC",
        "--test-authority", authorityFile.string(), "--trust", addresses_.maker.text()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    base::Result<Pelkit::StoppableProgram> started =
        Pelkit::launchConnectedStoppable(skelby::build::webViewHelper, arguments, helperEnvironment(environ));
    ASSERT_TRUE(started) << started.error().text();
    helper_ = std::move(*started);
    helperPid_ = -1;
    reader_ = {};
    ASSERT_TRUE(skelby::test::pollUntil(
        [&] {
          const std::set<pid_t> children = descendantsOf(pidOfDescriptor(helper_.watcher.get()));
          if (!children.empty()) helperPid_ = *children.begin();
          return helperPid_ > 0;
        },
        10s));
    ASSERT_TRUE(await("ready", 30s));
  }

  void send(const protocol::Message& message) {
    const std::string bytes = protocol::encode(message);
    ASSERT_EQ(::write(helper_.channel.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads what the helper says, answering its questions as the window
  // does, until a message of `kind` (with `payload`, when given) came.
  std::optional<protocol::Message> await(const std::string& kind, std::chrono::milliseconds timeout,
                                         const std::optional<std::string>& payload = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      while (auto message = reader_.next()) {
        heard_.push_back(*message);
        if (message->kind == "navigate") {
          asked_.push_back(message->payload);
          const bool cancel = cancelsLoad(classifyNavigation(message->payload, addresses_));
          send({"answer", message->id, cancel ? "cancel" : "load"});
        }
        if (message->kind == "finished") finished_.push_back(message->payload);
        if (message->kind == kind && (!payload || message->payload == *payload)) return message;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= 0ms || reader_.broken()) return std::nullopt;
      pollfd ready{helper_.channel.get(), POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[16384];
      const ssize_t count = ::read(helper_.channel.get(), buffer, sizeof buffer);
      if (count <= 0) return std::nullopt;
      reader_.append(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
  }

  void loadPage(const std::string& body) {
    send({"load", 0, protocol::loadPayload(addresses_.pageURL(), body)});
    ASSERT_TRUE(await("finished", kPageDeadline, addresses_.pageURL()));
  }

  // Sends the page to `address` and then to a page of ours, which loads:
  // by then the helper has settled what it does with `address`. Where the
  // window is asked about `asked` on the way (a redirect's target), the page
  // goes on once it has been: a moment's pause may run out before the
  // redirect comes, on a busy machine. Elsewhere it goes on after a moment.
  void goAndSettle(const std::string& address, const std::string& settled, const std::string& asked = "") {
    send({"script", 0, "location.href = " + jsString(address) + ";"});
    if (!asked.empty()) {
      ASSERT_TRUE(await("navigate", 20s, asked)) << address;
      send({"script", 0, "location.href = " + jsString(server_.url(settled)) + ";"});
    } else {
      send({"script", 0, "setTimeout(function() { location.href = " + jsString(server_.url(settled)) + "; }, 300);"});
    }
    ASSERT_TRUE(await("finished", 20s, server_.url(settled))) << address;
  }

  static std::string jsString(const std::string& text) { return "'" + text + "'"; }

  bool pollUntilEnded(const Pelkit::StoppableProgram&) {
    return skelby::test::pollUntil([&] { return ::kill(helperPid_, 0) != 0 || commandOf(helperPid_).empty(); }, 20s);
  }

  // The helper's log lines.
  std::string logged() const {
    std::string lines;
    for (const protocol::Message& message : heard_) {
      if (message.kind == "log") lines += message.payload + "\n";
    }
    return lines;
  }

  // What the helper and every process under it hold now.
  std::uint64_t heldByTheHelper() const { return test::residentBytesOfTree(helperPid_); }

  bool heardLog(const std::string& part) const {
    return std::any_of(heard_.begin(), heard_.end(), [&](const protocol::Message& m) {
      return m.kind == "log" && m.payload.find(part) != std::string::npos;
    });
  }

  bool heard(const std::string& kind) const {
    for (const protocol::Message& message : heard_) {
      if (message.kind == kind) return true;
    }
    return false;
  }

  skelby::test::CertificateAuthority authority_{"Helper test authority"};
  HttpsTestServer server_;
  HttpsTestServer elsewhere_;
  SignUpAddresses addresses_;
  Display* display_ = nullptr;
  ::Window parent_ = 0;
  Pelkit::StoppableProgram helper_;
  pid_t helperPid_ = -1;
  protocol::MessageReader reader_;
  std::vector<protocol::Message> heard_;
  std::vector<std::string> asked_;
  std::vector<std::string> finished_;
};

TEST_F(web_view_helper, reports_file_access_off_an_ephemeral_store_and_the_sandbox) {
  start();
  const protocol::Message& ready = heard_.back();
  ASSERT_EQ(ready.kind, "ready");
  for (const char* setting :
       {"file-access-from-file-urls=0", "universal-access-from-file-urls=0", "ephemeral=1", "sandbox=1"}) {
    EXPECT_NE(ready.payload.find(setting), std::string::npos) << setting << " in " << ready.payload;
  }
}

TEST_F(web_view_helper, refuses_every_address_the_window_refuses_redirects_included) {
  server_.serve("/redirect-to-http", redirectTo("http://127.0.0.1:1443/plain"));
  server_.serve("/redirect-elsewhere", redirectTo(elsewhere_.url("/landing")));
  server_.serve("/redirect-to-marker", redirectTo(kCloseMarker));
  server_.serve("/redirect-to-file", redirectTo("file:///etc/passwd"));
  elsewhere_.serve("/landing", html("<p>elsewhere</p>"));
  start();
  loadPage("<html><body><p>the page</p></body></html>");
  struct Case {
    std::string address;  // where the page goes
    std::string refused;  // what must not load: the address, or the redirect's target
  } cases[] = {
      // The engine itself keeps a web page from files: it asks nothing.
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"http://127.0.0.1:1443/plain", "http://127.0.0.1:1443/plain"},
      {"data:text/html,<p>data</p>", "data:text/html,<p>data</p>"},
      {"https://user@" + addresses_.maker.text().substr(8) + "/", "https://user@" + addresses_.maker.text().substr(8) + "/"},
      {elsewhere_.url("/landing"), elsewhere_.url("/landing")},
      {std::string(kLaterMarker) + "/", std::string(kLaterMarker) + "/"},
      // A redirect is a navigation of its own, asked about and refused.
      {server_.url("/redirect-to-http"), "http://127.0.0.1:1443/plain"},
      {server_.url("/redirect-elsewhere"), elsewhere_.url("/landing")},
      {server_.url("/redirect-to-marker"), std::string(kCloseMarker) + "/"},
  };
  int settled = 0;
  for (const Case& c : cases) {
    const std::string settledPath = "/settled-" + std::to_string(++settled);
    server_.serve(settledPath, html("<p>settled</p>"));
    goAndSettle(c.address, settledPath, c.refused != c.address ? c.refused : "");
    if (c.refused != c.address) {
      EXPECT_NE(std::find(asked_.begin(), asked_.end(), c.refused), asked_.end()) << c.address;
    }
    EXPECT_EQ(std::find(finished_.begin(), finished_.end(), c.refused), finished_.end()) << c.address;
    EXPECT_FALSE(heard("failed")) << c.address << ": the page's process went";
  }
  EXPECT_EQ(elsewhere_.requests("GET", "/landing"), 0);

  // A redirect to a file from the window's own page: the engine ends the
  // page's process before it asks (the process asked for a file it was never
  // given). The file never loads, and the window hears of it, to show its
  // plain buttons. (From a server's page the helper gives that page up as an
  // answer, and the window puts its own page back.)
  loadPage("<html><body><p>the page</p></body></html>");
  send({"script", 0, "location.href = " + jsString(server_.url("/redirect-to-file")) + ";"});
  const auto failed = await("failed", 20s);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(std::find(finished_.begin(), finished_.end(), "file:///etc/passwd"), finished_.end());
}

TEST_F(web_view_helper, no_engine_process_holds_the_channel_or_the_programs_environment) {
  skelby::test::KeptEnvironmentVariable kept("SKELBY_TEST_SECRET");
  setenv("SKELBY_TEST_SECRET", "not for the engine", 1);
  start();
  loadPage("<html><body><p>the page</p></body></html>");
  const fs::path channel = fs::read_symlink("/proc/" + std::to_string(helperPid_) + "/fd/3");
  ASSERT_EQ(channel.string().rfind("socket:", 0), 0u) << channel;
  const std::set<pid_t> engine = descendantsOf(helperPid_);
  int seen = 0;
  for (pid_t pid : engine) {
    const std::set<std::string> files = openFilesOf(pid);
    if (files.empty()) continue;  // not ours to look into, or gone
    ++seen;
    EXPECT_EQ(files.count(channel.string()), 0u) << commandOf(pid) << " holds the helper's channel";
  }
  // At least the page's and the network's processes.
  EXPECT_GE(seen, 2);
  std::set<pid_t> all = engine;
  all.insert(helperPid_);
  for (pid_t pid : all) {
    EXPECT_EQ(base::systemFileText("/proc/" + std::to_string(pid) + "/environ").find("SKELBY_TEST_SECRET"), std::string::npos)
        << commandOf(pid);
  }
}

TEST_F(web_view_helper, tells_the_window_when_the_pages_process_dies) {
  start();
  loadPage("<html><body><p>the page</p></body></html>");
  int killed = 0;
  for (pid_t pid : descendantsNamed(helperPid_, "WebKitWebProces")) {
    if (::kill(pid, SIGKILL) == 0) ++killed;
  }
  ASSERT_GT(killed, 0) << "no page process under the helper";
  const auto failed = await("failed", 20s);
  ASSERT_TRUE(failed.has_value());
  EXPECT_NE(failed->payload.find("process"), std::string::npos) << failed->payload;
}

// A page that keeps taking memory once it has all arrived (its script, here)
// is held to the answer's memory bound by the engine itself, which ends its
// process: the window hears why.
TEST_F(web_view_helper, tells_the_window_when_the_engine_ends_the_pages_process_for_its_memory) {
  start();
  const std::uint64_t before = heldByTheHelper();
  loadPage("<html><body><script>const kept = []; setInterval(() => kept.push(new Uint8Array(4 << 20).fill(1)), 50);"
           "</script></body></html>");
  // Until it is ended, or twice past the bound: it takes up to 80 MB a
  // second (far less on a busy machine), and the engine reads its memory
  // every second.
  std::optional<protocol::Message> failed;
  skelby::test::pollUntil(
      [&] {
        failed = await("failed", 10ms);
        return failed || heldByTheHelper() > before + 2 * protocol::kMaximumAnswerMemory;
      },
      90s);
  ASSERT_TRUE(failed.has_value()) << "the helper and its engine hold " << (heldByTheHelper() >> 20) << " MiB, "
                                  << (before >> 20) << " MiB before the page";
  EXPECT_EQ(failed->payload, "the web page's process ran out of memory");
}

// The answer's own page process, out of sight, died while its server held
// the rest of it: the window heard that the page had gone and showed its
// plain buttons, although the page shown was still there, working. The answer
// is given up now, as a service that did not answer properly.
TEST_F(web_view_helper, gives_up_an_answer_whose_own_page_process_dies_and_keeps_its_page) {
  server_.serve("/held", {200, "<html><body>" + std::string(20000, ' '), std::nullopt,
                          HttpsTestServer::Delivery::HoldHalfway, std::nullopt, "text/html"});
  const std::string address = server_.url("/held");
  start();
  loadPage("<html><head><title>the page</title></head><body><form id=\"f\" target=\"_blank\" method=\"post\" action=\"" +
           address + "\"><input name=\"a\" value=\"b\"></form></body></html>");
  const std::set<pid_t> pageProcesses = descendantsNamed(helperPid_, "WebKitWebProces");
  send({"script", 0, "document.getElementById('f').submit();"});
  ASSERT_TRUE(await("navigate", 20s, address));  // and let go there
  ASSERT_TRUE(skelby::test::pollUntil([&] { return server_.isHolding(); }, 20s));
  int killed = 0;
  for (pid_t pid : descendantsNamed(helperPid_, "WebKitWebProces")) {
    if (pageProcesses.count(pid) == 0 && ::kill(pid, SIGKILL) == 0) ++killed;
  }
  ASSERT_EQ(killed, 1) << "the answer's own page process";
  EXPECT_TRUE(await("unanswered", 20s, address));
  EXPECT_TRUE(heardLog("its page's process")) << logged();
  EXPECT_FALSE(heard("failed"));
  const std::string probe = "https://probe.signup-test.invalid/?";
  send({"script", 0, "location.href = " + jsString(probe) + " + encodeURIComponent(document.title);"});
  EXPECT_TRUE(await("navigate", 20s, probe + "the%20page"));
  server_.releaseHeld();
}

TEST_F(web_view_helper, answers_each_ping_while_it_runs) {
  start();
  loadPage("<html><body><p>the page</p></body></html>");
  for (const std::uint64_t id : {1, 2, 7}) {
    send({"ping", id, ""});
    const auto pong = await("pong", 20s);
    ASSERT_TRUE(pong.has_value()) << id;
    EXPECT_EQ(pong->id, id);
  }
}

// The view never takes the keyboard: the X focus stays with the window,
// which passes on to the view the keys typed in it that are the page's. The
// helper names its view's window, which lies in the window and takes no keys
// typed over it (they reach the window); a click in the view is told with its
// time and leaves the focus where it was; a key handed to the view, once the
// window told it that it has the keys, types in the page's field.
TEST_F(web_view_helper, leaves_the_keyboard_with_the_window_and_types_the_keys_it_is_handed) {
  XSelectInput(display_, parent_, KeyPressMask);
  start();
  loadPage("<html><body style='margin:0'><input style='width:480px;height:200px' oninput=\"location.href = '" +
           server_.url("/typed/") + "' + this.value;\"></body></html>");
  ::Window view = 0;
  for (const protocol::Message& message : heard_) {
    if (message.kind == "view") view = static_cast<::Window>(std::stoul(message.payload));
  }
  ASSERT_NE(view, 0u) << "the helper names its view's window";
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_NE(XQueryTree(display_, view, &root, &parent, &children, &count), 0);
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parent, parent_);

  const auto focus = [&] {
    ::Window focused = None;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
  };
  XSetInputFocus(display_, parent_, RevertToParent, CurrentTime);
  XSync(display_, False);
  skelby::test::clickAt(100, 60);
  const auto clicked = await("clicked", 20s);
  ASSERT_TRUE(clicked) << "the click is told";
  EXPECT_GT(std::stoul(clicked->payload), 0u) << "with its X time";
  skelby::test::pressKeys("x");
  XEvent typed{};
  EXPECT_TRUE(skelby::test::pollUntil([&] { return XCheckTypedWindowEvent(display_, parent_, KeyPress, &typed); }, 10s))
      << "a key typed over the view reaches the window";
  EXPECT_EQ(focus(), parent_) << "the view took the keyboard";

  // As the window tells it and passes a key on.
  const auto sendTo = [&](XEvent event) {
    XSendEvent(display_, view, False, NoEventMask, &event);
    XSync(display_, False);
  };
  for (const long message : {1L, 4L}) {  // XEMBED_WINDOW_ACTIVATE, XEMBED_FOCUS_IN
    XEvent xembed{};
    xembed.xclient.type = ClientMessage;
    xembed.xclient.window = view;
    xembed.xclient.message_type = XInternAtom(display_, "_XEMBED", False);
    xembed.xclient.format = 32;
    xembed.xclient.data.l[1] = message;
    sendTo(xembed);
  }
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent key = typed;
    key.xkey.type = type;
    key.xkey.window = view;
    key.xkey.subwindow = None;
    key.xkey.keycode = XKeysymToKeycode(display_, XStringToKeysym("j"));
    key.xkey.state = 0;
    sendTo(key);
  }
  EXPECT_TRUE(await("navigate", 20s, server_.url("/typed/j"))) << "the key handed on typed in the field";
  EXPECT_EQ(focus(), parent_);
}

// The form sent to a service that never answered left the page waiting for
// good: the view stops waiting, says for which address, and keeps its page.
TEST_F(web_view_helper, stops_waiting_for_a_server_that_does_not_answer_and_keeps_its_page) {
  server_.serve("/silent", {200, "<p>late</p>", std::nullopt, HttpsTestServer::Delivery::SilentUntilReleased,
                            std::nullopt, "text/html"});
  // Long enough for the request to reach the server first, on a busy
  // machine too.
  start({"--load-deadline", "3000"});
  loadPage("<html><body><p id=\"here\">the page</p></body></html>");
  const std::string silent = server_.url("/silent");
  send({"script", 0, "location.href = " + jsString(silent) + ";"});
  const auto unanswered = await("unanswered", 20s);
  ASSERT_TRUE(unanswered.has_value());
  EXPECT_EQ(unanswered->payload, silent);
  EXPECT_TRUE(server_.isHolding()) << "the server still holds the answer";
  EXPECT_EQ(std::find(finished_.begin(), finished_.end(), silent), finished_.end());
  // The page is still the one shown: a link of it still goes where it points.
  const std::string settled = server_.url("/settled");
  server_.serve("/settled", html("<p>settled</p>"));
  send({"script", 0, "if (document.getElementById('here')) location.href = " + jsString(settled) + ";"});
  EXPECT_TRUE(await("finished", 20s, settled));
  server_.releaseHeld();
}

// A page that opens as a new page (the sign-up form's answer) comes in out
// of sight. An answer that stalled after its headers and part of its body
// took the page's place at once, a document that showed nothing yet while
// the page stayed on the screen, taking the clicks meant for the page's
// buttons; and the view stopped watching the time once the headers came. The
// answer now takes the page's place once it has all arrived, however slowly;
// one that makes no progress for the time limit is given up, and the page
// stays, still working.
TEST_F(web_view_helper, shows_a_new_page_once_it_has_all_arrived_and_keeps_its_page_while_it_stalls) {
  // Well above the seconds that the engine, busy with other pages on a busy
  // machine, may take to connect and send the form.
  constexpr auto kLoadDeadline = 6000ms;
  const std::string answer = "<html><head><title>the answer</title></head><body>" + std::string(20000, ' ') + "</body></html>";
  const struct {
    const char* name;
    HttpsTestServer::Resource answer;
    const char* titleShown;
  } cases[] = {
      {"whole", html(answer), "the%20answer"},
      // Ten pieces a fifth of the time limit apart: twice the limit in all.
      {"slowly but steadily",
       {200, answer, std::nullopt, HttpsTestServer::Delivery::Trickle, std::nullopt, "text/html", kLoadDeadline / 5},
       "the%20answer"},
      // Last: the server holds it until the test ends.
      {"stalled halfway", {200, answer, std::nullopt, HttpsTestServer::Delivery::HoldHalfway, std::nullopt, "text/html"},
       "the%20page"},
  };
  start({"--load-deadline", std::to_string(kLoadDeadline.count())});
  int served = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string address = server_.url("/answer-" + std::to_string(++served));
    server_.serve(address.substr(server_.url("").size()), c.answer);
    loadPage("<html><head><title>the page</title></head><body><form id=\"f\" target=\"_blank\" method=\"post\" action=\"" +
             address + "\"><input name=\"a\" value=\"b\"></form></body></html>");
    heard_.clear();
    send({"script", 0, "document.getElementById('f').submit();"});
    const bool arrives = std::string(c.titleShown) == "the%20answer";
    EXPECT_TRUE(await(arrives ? "finished" : "unanswered", 30s, address)) << "the answer, or its end";
    EXPECT_EQ(heard("unanswered"), !arrives);
    EXPECT_EQ(server_.requests("POST", address.substr(server_.url("").size())), 1);
    // The page shown takes a script: it runs in the document shown.
    const std::string probe = "https://probe.signup-test.invalid/?";
    send({"script", 0, "location.href = " + jsString(probe) + " + encodeURIComponent(document.title);"});
    EXPECT_TRUE(await("navigate", 20s, probe + c.titleShown));
  }
}

// Each of the engine's processes, and the helper itself, is back under this
// once an answer was given up: an idle page process holds about 150 MB. (An
// answer without end once kept each at gigabytes.)
constexpr std::uint64_t kMostResidentBytes = 400ull << 20;

// Answers that never end, or end too late: each a case of its own, with a
// helper of its own and the whole time limit of a case.
struct EndlessAnswer {
  const char* name;
  HttpsTestServer::Resource (*answer)();
  const char* why;  // in the helper's log line
  bool inPlace;     // the page goes there itself, instead of a form opening a new page
  friend void PrintTo(const EndlessAnswer& row, std::ostream* out) { *out << row.name; }
};

// `length` bytes of an answer without end, again and again, `pause` apart.
HttpsTestServer::Resource endless(std::size_t length, std::chrono::milliseconds pause,
                                  std::optional<std::size_t> declared) {
  HttpsTestServer::Resource resource{200,         skelby::test::pieceOfAnAnswerWithoutEnd(100000).substr(0, length),
                                     std::nullopt, HttpsTestServer::Delivery::Endless,
                                     std::nullopt, "text/html",
                                     pause};
  resource.declaredLength = declared;
  return resource;
}

const EndlessAnswer kEndlessAnswers[] = {
    // Without a length, the time bounds end it.
    {"without_end_at_full_speed", [] { return endless(100000, 0ms, std::nullopt); }, "was given up", false},
    {"without_end_at_10_MB_s", [] { return endless(100000, 10ms, std::nullopt); }, "was given up", false},
    {"declaring_more_than_the_bound", [] { return endless(4096, 200ms, 10'000'000); }, "declared", false},
    // Each piece in time, the whole never.
    {"dripping_within_the_size_it_declares", [] { return endless(2048, 500ms, 512 << 10); }, "had not all arrived",
     false},
    // (Its engine's progress stops changing for an answer of no length.)
    {"dripping_without_a_length", [] { return endless(2048, 500ms, std::nullopt); }, "was given up", false},
    {"without_end_its_pages_process_busy_in_a_script",
     [] {
       HttpsTestServer::Resource busy = endless(100000, 0ms, std::nullopt);
       busy.nthBody = [piece = busy.body](std::size_t n) {
         return n == 0 ? "<script>for (;;) {}</script>" + piece : piece;
       };
       return busy;
     },
     "was given up", false},
    // The page shown is the answer's, and goes with it.
    {"without_end_in_the_page_shown", [] { return endless(100000, 0ms, std::nullopt); }, "was given up", true},
};

class web_view_helper_endless_answer : public web_view_helper, public ::testing::WithParamInterface<EndlessAnswer> {};

// The form's answer is bounded in size and in time. An answer without end
// filled the engine's memory while its connection stayed open and was read
// after the view gave up; one that dripped kept the page waiting as long as it
// dripped. Each is given up within its bound, said to the window as a service
// that did not answer, its connection closed, what the helper and its engine
// held within the memory bound; the page shown stays, working. Giving up ends
// the answer's page process: one busy in a script (or far behind in reading)
// handles no request to stop, and its transfer went on.
TEST_P(web_view_helper_endless_answer, gives_up_an_answer_too_large_or_too_long_and_ends_its_transfer) {
  // Well above the seconds that a busy machine takes to send the form.
  constexpr auto kLoadDeadline = 4000ms;
  constexpr auto kWholeLoadDeadline = 8000ms;
  const EndlessAnswer& c = GetParam();
  start({"--load-deadline", std::to_string(kLoadDeadline.count()), "--whole-load-deadline",
         std::to_string(kWholeLoadDeadline.count())});
  const std::string path = "/endless";
  const std::string address = server_.url(path);
  server_.serve(path, c.answer());
  loadPage("<html><head><title>the page</title></head><body><form id=\"f\" target=\"_blank\" method=\"post\" action=\"" +
           address + "\"><input name=\"a\" value=\"b\"></form></body></html>");
  heard_.clear();
  const int closed = server_.closedByClient();
  const std::uint64_t before = heldByTheHelper();
  std::uint64_t most = before;
  send({"script", 0, c.inPlace ? "location.href = " + jsString(address) + ";" : "document.getElementById('f').submit();"});
  const auto measure = [&] { most = std::max(most, heldByTheHelper()); };
  // The program's bound, and a margin for a busy machine.
  ASSERT_TRUE(skelby::test::pollUntil(
      [&] {
        measure();
        return await("unanswered", 50ms, address).has_value();
      },
      kWholeLoadDeadline + 20s))
      << "the answer was not given up in time";
  EXPECT_TRUE(heardLog(c.why)) << logged();
  EXPECT_TRUE(skelby::test::pollUntil(
      [&] {
        measure();
        return server_.closedByClient() > closed;
      },
      20s))
      << "the service's connection stayed open";
  EXPECT_LT(most - before, protocol::kMaximumAnswerMemory) << "above what the helper and its engine held before";
  std::set<pid_t> all = descendantsOf(helperPid_);
  all.insert(helperPid_);
  for (pid_t pid : all) {
    // Ending, maybe: a page process told to go takes its time.
    EXPECT_TRUE(skelby::test::pollUntil([&] { return test::residentBytesOf(pid) < kMostResidentBytes; }, 20s))
        << commandOf(pid) << " kept " << (test::residentBytesOf(pid) >> 20) << " MiB";
  }
  // The page shown was the answer's, ended with it: the window, told that
  // it was given up, puts its own page back, as a view that still works.
  if (c.inPlace) {
    loadPage("<html><head><title>the page</title></head><body></body></html>");
  }
  EXPECT_FALSE(heard("failed")) << "the page shown went with the answer";
  // The page shown still takes a script.
  const std::string probe = "https://probe.signup-test.invalid/?";
  send({"script", 0, "location.href = " + jsString(probe) + " + encodeURIComponent(document.title);"});
  EXPECT_TRUE(await("navigate", 20s, probe + "the%20page"));
}

INSTANTIATE_TEST_SUITE_P(, web_view_helper_endless_answer, ::testing::ValuesIn(kEndlessAnswers),
                         [](const ::testing::TestParamInfo<EndlessAnswer>& row) { return std::string(row.param.name); });

// Answers that take memory without end, as a greedy or broken service's.
struct GreedyAnswer {
  const char* name;
  HttpsTestServer::Resource (*answer)();
  friend void PrintTo(const GreedyAnswer& row, std::ostream* out) { *out << row.name; }
};

const GreedyAnswer kGreedyAnswers[] = {
    {"without_a_length_at_full_speed", [] { return skelby::test::answerWithoutEnd(0ms); }},
    {"without_a_length_at_20_MB_s", [] { return skelby::test::answerWithoutEnd(5ms); }},
    {"declaring_half_a_megabyte_gzip_coded_inflating_to_500_MB",
     [] { return skelby::test::gzipAnswerInflatingTo(500u << 20); }},
    // (The engine asks for a few of the images while it reads the page, or
    // none, on a busy machine.)
    {"without_a_length_asking_for_an_image_every_64_kB_at_10_MB_s",
     [] { return skelby::test::answerAskingForImages(6ms); }},
};

class web_view_helper_greedy_answer : public web_view_helper, public ::testing::WithParamInterface<GreedyAnswer> {};

// The form's answer is bounded in memory, not only in time, whatever its
// length, its coding or the rate it comes at. Each of these took gigabytes of
// the engine's processes before its time bounds ended it. Each is given up
// now before the helper and its engine hold the bound more than they held
// before the form went, as a service that did not answer; the page shown
// stays, working. (The bound leaves room for a fair answer of a few
// megabytes, so a greedy answer may reach the program's time bounds first,
// its page process far behind in reading it: either way, it is given up
// within the memory bound.)
TEST_P(web_view_helper_greedy_answer, gives_up_an_answer_that_takes_too_much_memory) {
  server_.serve(skelby::test::kImagePath, skelby::test::tinyImage());
  const std::string path = "/greedy";
  const std::string address = server_.url(path);
  server_.serve(path, GetParam().answer());
  start();
  loadPage("<html><head><title>the page</title></head><body><form id=\"f\" target=\"_blank\" method=\"post\" action=\"" +
           address + "\"><input name=\"a\" value=\"b\"></form></body></html>");
  heard_.clear();
  const std::uint64_t before = heldByTheHelper();
  std::uint64_t most = before;
  send({"script", 0, "document.getElementById('f').submit();"});
  // Until it is given up, or the bound is passed; the program's time bound
  // and a margin for a busy machine.
  skelby::test::pollUntil(
      [&] {
        most = std::max(most, heldByTheHelper());
        return await("unanswered", 10ms, address).has_value() || most - before >= protocol::kMaximumAnswerMemory;
      },
      protocol::kWholeLoadDeadline + 20s);
  EXPECT_LT(most - before, protocol::kMaximumAnswerMemory) << "above what the helper and its engine held before";
  ASSERT_TRUE(heard("unanswered")) << "the answer was not given up\n" << logged();
  EXPECT_TRUE(heardLog("of memory") || heardLog("had not all arrived within") || heardLog("made no progress"))
      << logged();
  EXPECT_FALSE(heard("failed")) << "the page shown went with the answer";
  // The page shown still takes a script.
  const std::string probe = "https://probe.signup-test.invalid/?";
  send({"script", 0, "location.href = " + jsString(probe) + " + encodeURIComponent(document.title);"});
  EXPECT_TRUE(await("navigate", 20s, probe + "the%20page"));
  // What the answer took comes back.
  EXPECT_TRUE(skelby::test::pollUntil(
      [&] { return heldByTheHelper() < before + protocol::kMaximumAnswerMemory / 3; }, 20s));
}

INSTANTIATE_TEST_SUITE_P(, web_view_helper_greedy_answer, ::testing::ValuesIn(kGreedyAnswers),
                         [](const ::testing::TestParamInfo<GreedyAnswer>& row) { return std::string(row.param.name); });

// The wait for a server is a timer of the helper's main loop, which may run
// before the engine hands on an answer that came while the helper was held
// up past the time limit: the answer that came in time is taken.
TEST_F(web_view_helper, takes_an_answer_that_came_in_time_while_it_was_held_up_past_the_time_limit) {
  server_.serve("/late", {200, "<p>late</p>", std::nullopt, HttpsTestServer::Delivery::SilentUntilReleased,
                          std::nullopt, "text/html"});
  // Long enough that the helper is stopped before its wait ends, on a busy
  // machine too; it is then held up a second past it, so that its wait ends
  // late, with the answer come while it was stopped.
  constexpr auto kLoadDeadline = 3000ms;
  start({"--load-deadline", std::to_string(kLoadDeadline.count())});
  loadPage("<html><body><p>the page</p></body></html>");
  const std::string late = server_.url("/late");
  send({"script", 0, "location.href = " + jsString(late) + ";"});
  ASSERT_TRUE(await("navigate", 20s, late));  // and let go there
  ASSERT_TRUE(skelby::test::pollUntil([&] { return server_.isHolding(); }, 20s));
  ::kill(helperPid_, SIGSTOP);
  const auto pastTheLimit = std::chrono::steady_clock::now() + kLoadDeadline + 1s;
  server_.releaseHeld();
  ASSERT_TRUE(skelby::test::pollUntil([&] { return std::chrono::steady_clock::now() > pastTheLimit; }, 20s));
  ::kill(helperPid_, SIGCONT);
  EXPECT_TRUE(await("finished", 20s, late));
  EXPECT_FALSE(heard("unanswered"));
}

TEST_F(web_view_helper, ends_when_stopped_and_when_its_starter_closes_the_channel) {
  start();
  Pelkit::stop(helper_);
  EXPECT_TRUE(pollUntilEnded(helper_));
  helper_.channel.close();

  start();
  helper_.channel.close();
  EXPECT_TRUE(pollUntilEnded(helper_));
}

}  // namespace
}  // namespace mailinglist
