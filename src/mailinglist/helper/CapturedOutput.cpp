/*
 * Routes this process's standard output and error through one pipe and hands each line to a
 * callback. The constructor points descriptors 1 and 2 at the pipe's write end and reads the other
 * end from the GLib main loop through readable(); flush() drains the pipe without the loop. Both
 * feed take(), which splits bytes into lines for endLine() to trim, filter and count.
 */
#include "CapturedOutput.h"

#include "mailinglist/HelperProtocol.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>

namespace mailinglist {

CapturedOutput::CapturedOutput(std::function<void(const std::string&)> line) : line_(std::move(line)) {
  int ends[2];
  // If the pipe cannot be made, readEnd_ stays -1: capturing() reports false and the destructor
  // has nothing to close.
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  // The duplicates lose O_CLOEXEC: the engine's processes write there too.
  if (::dup2(ends[1], STDOUT_FILENO) < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  ::close(ends[1]);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  readEnd_ = ends[0];
  source_ = g_unix_fd_add(readEnd_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &readable, this);
}

CapturedOutput::~CapturedOutput() {
  if (source_ != 0) g_source_remove(source_);
  if (readEnd_ >= 0) ::close(readEnd_);
}

gboolean CapturedOutput::readable(gint fd, GIOCondition, gpointer self) {
  CapturedOutput& output = *static_cast<CapturedOutput*>(self);
  char buffer[4096];
  const ssize_t count = ::read(fd, buffer, sizeof buffer);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
  // Zero means every writer has closed; any other error also ends reading. The unfinished line is
  // handed on, and source_ is cleared so the destructor does not remove a source GLib has already
  // dropped.
  if (count <= 0) {
    output.endLine();
    output.source_ = 0;
    return G_SOURCE_REMOVE;
  }
  output.take(std::string_view(buffer, static_cast<std::size_t>(count)));
  return G_SOURCE_CONTINUE;
}

void CapturedOutput::flush() {
  if (readEnd_ < 0) return;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = ::read(readEnd_, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
    if (count > 0) take(std::string_view(buffer, static_cast<std::size_t>(count)));
  }
  endLine();
}

void CapturedOutput::take(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      endLine();
    } else if (current_.size() < protocol::kMaximumLogLine) {
      current_ += c;
    }
  }
}

void CapturedOutput::endLine() {
  std::string line = std::move(current_);
  current_.clear();
  // "ok\r" becomes "ok"; an empty line, or one of only spaces and tabs, is dropped without being
  // counted.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  if (lines_ < protocol::kMaximumLoggedLines) {
    ++lines_;
    line_(line);
  }
}

}  // namespace mailinglist
