/*
 * Runs the page in a separate helper program and talks to it over one socket. start launches the
 * helper with its placement as arguments and a filtered environment, watches the channel, and arms
 * a ready deadline. Each message read is dispatched by handle to the caller's Events; once the
 * helper is ready, a ping every kPingInterval must be answered within the answer deadline or the
 * helper is stopped. One timer carries whichever deadline is current, one counter numbers both
 * liveness pings and afterScripts markers, and failures reach the failed callback at most once.
 * Callbacks keep a weak pointer to alive_ to tell whether a handler has destroyed this object.
 */
#include "HelperWebView.h"

#include "HelperEnvironment.h"

#include "corvane/GuardedDescriptorWatch.h"
#include "corvane/SystemLog.h"
#include "corvane/Timer.h"
#include "kit/ChildProcess.h"
#include "shell/ShellDefaults.h"
#include "base/NumberFormat.h"
#include "base/Text.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace mailinglist {
namespace {

namespace kinds = protocol::kinds;
namespace payloads = protocol::payloads;

std::string besideExecutable(const char* name) {
  std::error_code error;
  // If the running executable's path cannot be read, the bare name is returned unchanged.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return name;
  return (executable.parent_path() / name).string();
}

const char* editName(EditCommand command) {
  switch (command) {
    case EditCommand::Clear: return payloads::kClear;
    case EditCommand::Copy: return payloads::kCopy;
    case EditCommand::Cut: return payloads::kCut;
    case EditCommand::Paste: return payloads::kPaste;
    case EditCommand::SelectAll: return payloads::kSelectAll;
  }
  // Reached only for a value outside the listed commands; it yields an empty payload.
  return "";
}

std::string seconds(std::chrono::milliseconds duration) {
  // Converts to seconds before formatting, so 20000 ms is written as 20 followed by " s".
  return base::formatNumber(static_cast<double>(duration.count()) / 1000.0, "0.###") + " s";
}

// An X window's id or an X time, as the helper writes them: a decimal number
// of 32 bits.
std::optional<std::uint32_t> xNumber(std::string_view text) {
  const std::optional<double> number = base::numberIn(text);
  // Rejects non-numbers, negatives, fractions and anything above 4294967295.
  if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max() || *number != std::floor(*number)) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*number);
}

// Reads at most this many times in one go: a helper that writes without end
// does not hold up the main loop.
constexpr int kLongestRead = 64;

}  // namespace

std::string HelperWebView::bundledProgram() { return besideExecutable("SkelbyWebView"); }

HelperWebView::HelperWebView(std::string program, Events events, std::function<void(const std::string&)> failed,
                             HelperDeadlines deadlines)
    : programPath_(std::move(program)),
      events_(std::move(events)),
      failed_(std::move(failed)),
      deadlines_(deadlines) {}

// Teardown silences the timer and channel callbacks first, then either stops the helper or asks it
// to quit. A helper that never said it was ready, or was found hung, is stopped at once. Otherwise
// it is sent a quit, and its watcher moves into a shared holder that a delayed call stops after
// kQuitDeadline (3 s), so that call outlives this object.
HelperWebView::~HelperWebView() {
  *alive_ = false;
  if (timer_ != 0) crv::CancelCallLater(timer_);
  watch_.reset();
  // One that never answered may not be reading either.
  if (!ready_ || hung_) {
    Pelkit::stop(program_);
    return;
  }
  send({kinds::kQuit, 0, ""});
  // One that answered may still hang on its way out. (Its channel closes
  // now, the end of its input after the quit.)
  auto quitting = std::make_shared<Pelkit::StoppableProgram>();
  quitting->watcher.reset(program_.watcher.release());
  crv::CallLater(static_cast<int>(protocol::kQuitDeadline.count()), [quitting] { Pelkit::stop(*quitting); });
}

base::Result<void> HelperWebView::start(const HelperPlacement& placement, const SignUpAddresses& addresses) {
  // Nothing is launched when the window has no X window to host the page.
  if (placement.xWindow == 0) return base::Error("the window has no X window to show the page in");
  std::vector<std::string> arguments = {
      "--channel",    std::to_string(Pelkit::kChildChannelFd),
      "--parent",     std::to_string(placement.xWindow),
      "--x",          std::to_string(placement.area.x()),
      "--y",          std::to_string(placement.area.y()),
      "--width",      std::to_string(placement.area.width()),
      "--height",     std::to_string(placement.area.height()),
      "--background", base::hexText(placement.background, base::LetterCase::Upper, 6)};
  // A non-empty test authority from the defaults is passed on, together with the service and maker
  // addresses to trust.
  const std::string authority = shell::defaults::stringFor(kTestAuthorityKey);
  if (!authority.empty()) {
    arguments.insert(arguments.end(), {"--test-authority", authority, "--trust", addresses.service.text(), "--trust",
                                       addresses.maker.text()});
  }
  base::Result<Pelkit::StoppableProgram> started =
      Pelkit::launchConnectedStoppable(programPath_, arguments, helperEnvironment(environ));
  if (!started) return base::Error("the web view helper " + programPath_ + " cannot start", started.error());
  program_ = std::move(*started);
  // Each time the channel becomes readable, readWhatArrived drains it; the ready deadline is armed
  // last.
  watch_ = std::make_unique<crv::DescriptorWatch>(program_.channel.get(), crv::DescriptorWatch::Readiness::Readable,
                                                  [this] { readWhatArrived(); });
  setTimer(deadlines_.ready, &HelperWebView::readyDeadlinePassed);
  return {};
}

// Keeps at most one pending call, so a new deadline cancels the old one. The callback checks the
// weak alive pointer first and clears timer_ before running the handler, so a handler such as ping
// can arm the next timer without that timer being cancelled.
void HelperWebView::setTimer(std::chrono::milliseconds delay, void (HelperWebView::*then)()) {
  if (timer_ != 0) crv::CancelCallLater(timer_);
  const std::weak_ptr<bool> alive = alive_;
  timer_ = crv::CallLater(static_cast<int>(delay.count()), [this, alive, then] {
    if (alive.expired()) return;
    timer_ = 0;
    (this->*then)();
  });
}

// The timer may run before the channel's news of the same moment: the main
// loop was held up past the deadline while the answer waited to be read.
void HelperWebView::readyDeadlinePassed() {
  // Reading first lets a ready message that arrived just before the deadline count. A false result
  // means the helper ended or failed, or this object is gone, and nothing more may be done.
  if (!readWhatArrived() || ready_) return;
  endHung("the web view helper did not say it was ready within " + seconds(deadlines_.ready));
}

void HelperWebView::ping() {
  answered_ = false;
  // Liveness pings and afterScripts markers draw their ids from pings_, so each pong id matches at
  // most one of them.
  lastPing_ = ++pings_;
  send({kinds::kPing, lastPing_, ""});
  setTimer(deadlines_.answer, &HelperWebView::answerDeadlinePassed);
}

void HelperWebView::answerDeadlinePassed() {
  if (!readWhatArrived() || answered_) return;
  endHung("the web view helper did not answer within " + seconds(deadlines_.answer));
}

void HelperWebView::endHung(const std::string& reason) {
  // Setting hung_ makes the destructor stop the program rather than send a quit to a helper that
  // is not reading.
  hung_ = true;
  Pelkit::stop(program_);
  end();
  fail(reason);
}

void HelperWebView::end() {
  watch_.reset();  // the callback may destroy its own watch
  program_.channel.close();
}

void HelperWebView::send(const protocol::Message& message) {
  // Sending after end does nothing. A partial write resumes from the byte it reached and an
  // interrupted call is retried; any other failure, or a write of zero bytes, abandons the rest of
  // the message without reporting it.
  if (program_.channel.get() < 0) return;
  const std::string bytes = protocol::encode(message);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A helper that has gone must not take the program with it (SIGPIPE).
    const ssize_t written = ::send(program_.channel.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

bool HelperWebView::readWhatArrived() {
  const std::weak_ptr<bool> alive = alive_;
  // At most 64 reads of 16384 bytes, 1 MiB in all, happen per call; the loop stops early once
  // nothing more waits, the channel is closed or the stream is broken. The result tells timer
  // callers whether they may still act: it is true only while this object lives and has not given
  // up.
  for (int reads = 0; reads < kLongestRead && program_.channel.get() >= 0 && !reader_.broken(); ++reads) {
    std::array<char, 16384> buffer{};
    const ssize_t count = ::recv(program_.channel.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Zero bytes means the helper closed its end, and any error other than would-block is treated
    // the same way.
    if (count <= 0) {
      end();
      fail("the web view helper ended");
      return false;
    }
    reader_.append(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    // Handlers may call back into code that destroys this object, so the weak pointer is checked
    // after each message.
    while (auto message = reader_.next()) {
      handle(*message);
      if (alive.expired()) return false;  // a handler closed the window
    }
    if (reader_.broken()) {
      fail("the web view helper sent a message that is not well formed");
      return false;
    }
  }
  return !alive.expired() && !gaveUp_;
}

void HelperWebView::log(const std::string& line) {
  // At most 100 lines are logged per helper, each cut to 400 characters.
  if (loggedLines_ >= protocol::kMaximumLoggedLines) return;
  ++loggedLines_;
  crv::systemDebugLog("SkelbyWebView: " + line.substr(0, protocol::kMaximumLogLine));
}

void HelperWebView::handle(const protocol::Message& message) {
  if (message.kind == kinds::kReady) {
    if (ready_) return;
    ready_ = true;
    ping();
  } else if (message.kind == kinds::kPong) {
    // An afterScripts marker is matched only at the front of its queue, so markers complete in the
    // order they were queued. The pong for the current ping marks it answered once and schedules
    // the next ping after kPingInterval; stale or repeated pongs are ignored.
    if (!afterScripts_.empty() && message.id == afterScripts_.front().first) {
      const std::function<void()> then = std::move(afterScripts_.front().second);
      afterScripts_.pop_front();
      then();
      return;
    }
    if (message.id != lastPing_ || answered_) return;
    answered_ = true;
    setTimer(protocol::kPingInterval, &HelperWebView::ping);
  } else if (message.kind == kinds::kLog) {
    log(message.payload);
  } else if (message.kind == kinds::kUnanswered) {
    if (events_.unanswered) events_.unanswered(message.payload);
  } else if (message.kind == kinds::kNavigate) {
    // Without a cancelLoad handler every navigation is allowed. The answer reuses the request's id
    // so that the helper can pair the two.
    const bool cancel = events_.cancelLoad ? events_.cancelLoad(message.payload) : false;
    send({kinds::kAnswer, message.id, cancel ? payloads::kCancelIt : payloads::kLoadIt});
  } else if (message.kind == kinds::kView) {
    if (const std::optional<std::uint32_t> window = xNumber(message.payload); window && events_.shownIn) {
      events_.shownIn(*window);
    }
  } else if (message.kind == kinds::kClicked) {
    if (const std::optional<std::uint32_t> time = xNumber(message.payload); time && events_.clicked) {
      events_.clicked(*time);
    }
  } else if (message.kind == kinds::kFinished) {
    if (events_.documentComplete) events_.documentComplete(message.payload);
  } else if (message.kind == kinds::kError) {
    const protocol::LoadError error = protocol::parseErrorPayload(message.payload);
    // The error handler may destroy this object, so fail runs only if it still exists.
    const std::weak_ptr<bool> alive = alive_;
    if (events_.error) events_.error(error.code, error.message);
    // What the engine shows instead of a page offers none of its choices.
    if (!alive.expired()) fail("the page did not load: " + error.message);
  } else if (message.kind == kinds::kFailed) {
    fail(message.payload);
  }
}

// Only the first failure is reported. failed_ is moved into a local before the call, so a callback
// that destroys this object still runs from its own copy, and any later failure finds failed_
// empty.
void HelperWebView::fail(const std::string& reason) {
  if (gaveUp_) return;
  gaveUp_ = true;
  if (auto failed = std::move(failed_)) failed(reason);
}

void HelperWebView::loadPage(const std::string& page, const std::string& baseAddress) {
  // loadPayload takes the base address before the page, the reverse of this method's parameter
  // order.
  send({kinds::kLoad, 0, protocol::loadPayload(baseAddress, page)});
}

void HelperWebView::runScript(const std::string& script) { send({kinds::kScript, 0, script}); }

void HelperWebView::afterScripts(std::function<void()> then) {
  // The marker's id comes from the same counter as the liveness pings; its pong, matched in
  // handle, runs then.
  afterScripts_.emplace_back(++pings_, std::move(then));
  send({kinds::kPing, pings_, ""});
}

void HelperWebView::edit(EditCommand command) { send({kinds::kEdit, 0, editName(command)}); }

}  // namespace mailinglist
