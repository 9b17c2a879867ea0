#include "HelperWebView.h"

#include "HelperEnvironment.h"

#include "corvane/GuardedDescriptorWatch.h"
#include "corvane/Timer.h"
#include "kit/ChildProcess.h"
#include "shell/ShellDefaults.h"
#include "base/Text.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace mailinglist {
namespace {

std::string besideExecutable(const char* name) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return name;
  return (executable.parent_path() / name).string();
}

const char* editName(EditCommand command) {
  switch (command) {
    case EditCommand::Clear: return "clear";
    case EditCommand::Copy: return "copy";
    case EditCommand::Cut: return "cut";
    case EditCommand::Paste: return "paste";
    case EditCommand::SelectAll: return "selectAll";
  }
  return "";
}

}  // namespace

std::string HelperWebView::bundledProgram() { return besideExecutable("SkelbyWebView"); }

HelperWebView::HelperWebView(std::string program, Events events, std::function<void(const std::string&)> failed)
    : programPath_(std::move(program)), events_(std::move(events)), failed_(std::move(failed)) {}

HelperWebView::~HelperWebView() {
  *alive_ = false;
  if (readyDeadline_ != 0) crv::CancelCallLater(readyDeadline_);
  watch_.reset();
  // One that never answered may not be reading either.
  if (!ready_) {
    Pelkit::stop(program_);
    return;
  }
  send({"quit", 0, ""});
  // One that answered may still hang on its way out. (Its channel closes
  // now, the end of its input after the quit.)
  auto quitting = std::make_shared<Pelkit::StoppableProgram>();
  quitting->watcher.reset(program_.watcher.release());
  crv::CallLater(static_cast<int>(protocol::kQuitDeadline.count()), [quitting] { Pelkit::stop(*quitting); });
}

base::Result<void> HelperWebView::start(const HelperPlacement& placement, const SignUpAddresses& addresses) {
  if (placement.xWindow == 0) return base::Error("the window has no X window to show the page in");
  std::vector<std::string> arguments = {
      "--channel",    std::to_string(Pelkit::kChildChannelFd),
      "--parent",     std::to_string(placement.xWindow),
      "--x",          std::to_string(placement.area.x()),
      "--y",          std::to_string(placement.area.y()),
      "--width",      std::to_string(placement.area.width()),
      "--height",     std::to_string(placement.area.height()),
      "--background", base::hexText(placement.background, base::LetterCase::Upper, 6)};
  const std::string authority = shell::defaults::stringFor(kTestAuthorityKey);
  if (!authority.empty()) {
    arguments.insert(arguments.end(), {"--test-authority", authority, "--trust", addresses.service.text(), "--trust",
                                       addresses.maker.text()});
  }
  base::Result<Pelkit::StoppableProgram> started =
      Pelkit::launchConnectedStoppable(programPath_, arguments, helperEnvironment(environ));
  if (!started) return base::Error("the web view helper " + programPath_ + " cannot start", started.error());
  program_ = std::move(*started);
  watch_ = std::make_unique<crv::DescriptorWatch>(program_.channel.get(), crv::DescriptorWatch::Readiness::Readable,
                                                  [this] { readable(); });
  const std::weak_ptr<bool> alive = alive_;
  readyDeadline_ = crv::CallLater(static_cast<int>(protocol::kReadyDeadline.count()), [this, alive] {
    if (alive.expired()) return;
    readyDeadline_ = 0;
    if (ready_) return;
    Pelkit::stop(program_);
    end();
    fail("the web view helper did not say it was ready within " +
         std::to_string(protocol::kReadyDeadline.count() / 1000) + " s");
  });
  return {};
}

void HelperWebView::end() {
  watch_.reset();  // the callback may destroy its own watch
  program_.channel.close();
}

void HelperWebView::send(const protocol::Message& message) {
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

void HelperWebView::readable() {
  std::array<char, 16384> buffer{};
  const ssize_t count = ::read(program_.channel.get(), buffer.data(), buffer.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    end();
    fail("the web view helper ended");
    return;
  }
  reader_.append(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  const std::weak_ptr<bool> alive = alive_;
  while (auto message = reader_.next()) {
    handle(*message);
    if (alive.expired()) return;  // a handler closed the window
  }
  if (reader_.broken()) fail("the web view helper sent a message that is not well formed");
}

void HelperWebView::handle(const protocol::Message& message) {
  if (message.kind == "ready") {
    ready_ = true;
  } else if (message.kind == "navigate") {
    const bool cancel = events_.cancelLoad ? events_.cancelLoad(message.payload) : false;
    send({"answer", message.id, cancel ? "cancel" : "load"});
  } else if (message.kind == "finished") {
    if (events_.documentComplete) events_.documentComplete(message.payload);
  } else if (message.kind == "error") {
    const protocol::LoadError error = protocol::parseErrorPayload(message.payload);
    const std::weak_ptr<bool> alive = alive_;
    if (events_.error) events_.error(error.code, error.message);
    // What the engine shows instead of a page offers none of its choices.
    if (!alive.expired()) fail("the page did not load: " + error.message);
  } else if (message.kind == "escape") {
    if (events_.escapePressed) events_.escapePressed();
  } else if (message.kind == "close") {
    if (events_.closeAsked) events_.closeAsked();
  } else if (message.kind == "failed") {
    fail(message.payload);
  }
}

void HelperWebView::fail(const std::string& reason) {
  if (!failed_) return;
  auto failed = std::move(failed_);
  failed_ = nullptr;
  failed(reason);
}

void HelperWebView::loadPage(const std::string& page, const std::string& baseAddress) {
  send({"load", 0, protocol::loadPayload(baseAddress, page)});
}

void HelperWebView::runScript(const std::string& script) { send({"script", 0, script}); }

void HelperWebView::edit(EditCommand command) { send({"edit", 0, editName(command)}); }

void HelperWebView::setActive(bool active) { send({"focus", 0, active ? "1" : "0"}); }

}  // namespace mailinglist
