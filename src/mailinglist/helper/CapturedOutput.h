#pragma once
// What the helper and the web engine's processes it starts write on their
// standard output and error: the program that started the helper writes
// nothing on its terminal, so each line goes to the window instead, for the
// program's log. Blank lines are dropped, each line is cut at
// protocol::kMaximumLogLine, and lines past protocol::kMaximumLoggedLines
// are read and dropped, so that a chatty engine never fills the pipe.

#include <glib.h>

#include <functional>
#include <string>
#include <string_view>

namespace mailinglist {

class CapturedOutput {
 public:
  // Makes this process's standard output and error one pipe, which the
  // processes it starts from now on inherit; `line` gets each line.
  explicit CapturedOutput(std::function<void(const std::string& line)> line);
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  ~CapturedOutput();

  // Whether the pipe could be made (else the output goes where it went).
  bool capturing() const { return readEnd_ >= 0; }
  // Hands on what has been written and not read, the last line too (the
  // process is about to end, or has no main loop yet).
  void flush();

 private:
  static gboolean readable(gint fd, GIOCondition condition, gpointer self);
  void take(std::string_view bytes);
  void endLine();

  std::function<void(const std::string&)> line_;
  int readEnd_ = -1;
  guint source_ = 0;  // reads from the main loop
  std::string current_;
  int lines_ = 0;
};

}  // namespace mailinglist
