#pragma once
// The messages between the sign-up window and its web-view helper program,
// over one stream socket. A message is a header line "<kind> <id> <length>\n"
// followed by <length> bytes of payload; ids pair a navigation request with
// its answer (0 elsewhere).
//
// The kinds of message, what each one's payload holds, and the fixed
// payloads are named once below (`kinds`, `payloads`), for both ends.
//
// What the helper and its engine write on their standard output and error
// reaches the program's log through the helper's starter, not the socket:
// the last lines of a helper that dies too.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mailinglist::protocol {

// No payload is larger: the page and its scripts are a few kilobytes.
inline constexpr std::size_t kMaximumPayload = 1 << 20;
inline constexpr std::size_t kMaximumKindLength = 16;
// A helper that has not said it is ready by then is ended: it only has to
// open its window on the display, long before its page loads, but a web
// engine that starts from a cold disk, or beside other programs starting on
// a busy machine, takes seconds to load.
inline constexpr std::chrono::milliseconds kReadyDeadline{30000};
// A helper told to quit that has not ended by then is ended: its window
// would stay over the window that showed it.
inline constexpr std::chrono::milliseconds kQuitDeadline{3000};
// A ready helper is asked every kPingInterval whether it still answers; one
// whose answer has not come within kAnswerDeadline hangs, and is ended. (Its
// engine starting the page's processes holds it up for seconds on a busy
// machine; meanwhile the window's own keys still work.)
inline constexpr std::chrono::milliseconds kPingInterval{2000};
inline constexpr std::chrono::milliseconds kAnswerDeadline{20000};
// A page's server whose answer has made no progress for this long (the
// sign-up form sent to the mailing-list service, say: no headers yet, or no
// more of the body) is given up: the view stops waiting. Each step of
// progress gives it the whole time again. (A helper held up past it first
// takes an answer that came meanwhile.)
inline constexpr std::chrono::milliseconds kLoadDeadline{20000};
// However steadily it comes, a page's answer that has not all arrived after
// this long is given up the same way: a service that drips its answer keeps
// the page waiting no longer.
inline constexpr std::chrono::milliseconds kWholeLoadDeadline{60000};
// A page's answer whose server declares a length above this is given up the
// same way as its headers arrive: the sign-up form's answer is a few
// kilobytes. (One that declares no length, or codes a larger one small, is
// ended by the bounds around this one.)
inline constexpr std::uint64_t kMaximumAnswerSize = 1 << 20;
// A page's answer is given up the same way before the helper and its
// engine's processes hold more than this above what they held as it began
// (their resident memory, summed, read every kAnswerMemoryInterval, for as
// long as the answer shows; given up early enough that what they take
// meanwhile stays within it), whatever its length, its coding or the rate it
// arrives at: a few megabytes of answer coded small, or arriving fast, or a
// page process far behind in reading it, take gigabytes before any bound
// above would end them. A fair answer must fit with room to spare: the
// answer's own page process takes 150-200 MB as it starts, and a thank-you
// page of 2 MB of short paragraphs, laid out, brings it to about 540 MiB.
// An answer without end reaches this within seconds, or the time bounds
// end it first. The engine's own limit on each of its processes is set to it
// too (for a page that keeps taking memory once it has all arrived).
inline constexpr std::uint64_t kMaximumAnswerMemory = 768ull << 20;
inline constexpr std::chrono::milliseconds kAnswerMemoryInterval{100};
// The helper's log lines go to the program's log, each cut at
// kMaximumLogLine, at most kMaximumLoggedLines per helper.
inline constexpr std::size_t kMaximumLogLine = 400;
inline constexpr int kMaximumLoggedLines = 100;

namespace kinds {
// To the helper.
inline constexpr const char* kLoad = "load";          // the base address, a line end, the page
inline constexpr const char* kAnswer = "answer";      // id; payloads::kLoadIt or kCancelIt
inline constexpr const char* kScript = "script";      // the script
inline constexpr const char* kEdit = "edit";          // payloads::kCopy, kCut, kPaste, kSelectAll or kClear
inline constexpr const char* kPing = "ping";          // id
inline constexpr const char* kQuit = "quit";
// From the helper.
inline constexpr const char* kReady = "ready";        // what the engine reports of its settings
// The decimal X window id of the view's plug in the window, before kReady:
// the window tells it whether it is active and has the keys, and passes on
// the keys typed in it that are the page's. The X focus never goes there.
inline constexpr const char* kView = "view";
inline constexpr const char* kClicked = "clicked";    // the decimal X time of a click in the view
inline constexpr const char* kPong = "pong";          // the ping's id
inline constexpr const char* kNavigate = "navigate";  // id; the address the page would go to
inline constexpr const char* kFinished = "finished";  // the address of a page that loaded
inline constexpr const char* kError = "error";        // errorPayload: a page that did not load
// The address of a page whose server's answer, its body included, made no
// progress for kLoadDeadline, had not all arrived within kWholeLoadDeadline,
// declared more than kMaximumAnswerSize or took more than kMaximumAnswerMemory,
// or whose own page process ended while it arrived: it was stopped, its
// transfer ended, and a page that was to open as a new page is dropped, the
// page shown staying as it was. (A log message before it says which.)
inline constexpr const char* kUnanswered = "unanswered";
inline constexpr const char* kLog = "log";            // a line of the helper's own
// Why the web view cannot show the page: it could not start, or its page's
// process ended.
inline constexpr const char* kFailed = "failed";
}  // namespace kinds

// The fixed payloads.
namespace payloads {
inline constexpr const char* kLoadIt = "load";
inline constexpr const char* kCancelIt = "cancel";
inline constexpr const char* kCopy = "copy";
inline constexpr const char* kCut = "cut";
inline constexpr const char* kPaste = "paste";
inline constexpr const char* kSelectAll = "selectAll";
inline constexpr const char* kClear = "clear";
}  // namespace payloads

struct Message {
  std::string kind;
  std::uint64_t id = 0;
  std::string payload;
  bool operator==(const Message&) const = default;
};

std::string encode(const Message& message);

// Collects the bytes as they arrive and hands out whole messages. A header
// that is not well formed, or a payload above the limit, breaks the stream:
// nothing more is read from it.
class MessageReader {
 public:
  void append(std::string_view bytes);
  // The next whole message; none while it has not all arrived.
  std::optional<Message> next();
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

// A load's payload and its two parts.
std::string loadPayload(std::string_view baseAddress, std::string_view page);
struct LoadRequest {
  std::string baseAddress;
  std::string page;
};
std::optional<LoadRequest> parseLoadPayload(std::string_view payload);

// An error's payload and its parts.
std::string errorPayload(std::int64_t code, std::string_view message);
struct LoadError {
  std::int64_t code = 0;
  std::string message;
};
LoadError parseErrorPayload(std::string_view payload);

}  // namespace mailinglist::protocol
