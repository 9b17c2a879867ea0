#pragma once
// Where NSLog's lines go. GNUstep writes them to standard error, so every
// warning of its back end and the kit's launch line reached the terminal of a
// user who started the program there. Routed, they go to the system log; the
// terminal sees only the program's own lines, and only when the debug log is
// copied there (SKELBY_DEBUG_LOG, see SystemLog.h). SKELBY_DEBUG_LOG=all
// copies the libraries' lines as well.

namespace crv {

// While alive, every NSLog line goes to the system log; the handler in place
// before comes back when it ends. One for the program's whole run.
class NativeLogToSystemLog {
 public:
  NativeLogToSystemLog();
  ~NativeLogToSystemLog();
  NativeLogToSystemLog(const NativeLogToSystemLog&) = delete;
  NativeLogToSystemLog& operator=(const NativeLogToSystemLog&) = delete;

 private:
  void (*previous_)(void*);
};

// While alive, the NSLog lines this thread writes are the program's own
// diagnostics rather than a library's.
class OwnNativeLogLines {
 public:
  OwnNativeLogLines();
  ~OwnNativeLogLines();
  OwnNativeLogLines(const OwnNativeLogLines&) = delete;
  OwnNativeLogLines& operator=(const OwnNativeLogLines&) = delete;
};

}  // namespace crv
