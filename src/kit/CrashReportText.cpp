/*
 * Builds the texts of a crash report from plain values, with no I/O: the report text, the lines of
 * it kept for the alert, the file name, banner and content, the three diagnostic lines, the mail
 * body and mailto URL. It also parses command and /proc output into values and turns stack frames
 * into lines. stackFrameLine writes a frame as "function at file:line" and stackLineFunction reads
 * the function back, which is how stackLineKept recognises entry frames. Lines are joined with the
 * single character kLineEnd, and no result ends with a trailing line end unless stated.
 */
#include "CrashReportText.h"

#include "Formatting.h"
#include "base/Text.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace Pelkit {
namespace {

// The class library's guard, through which every callback runs, and the
// runtime face's message sending say nothing about the program's own fault.
constexpr std::string_view kClassLibraryFramePrefix = "crv::runGuard";  // 13 characters
constexpr std::string_view kLegacyNamespacePrefix = "objc::send";       // 10 characters
static_assert(kClassLibraryFramePrefix.size() == 13 && kLegacyNamespacePrefix.size() == 10);

// Every name and prefix comparison in this file ignores case.
constexpr auto kAnyCase = base::CaseSensitivity::Insensitive;

// Always answers at least one element: "a\nb\n" gives "a", "b" and "", and empty text gives one
// empty view. The views point into text, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(kLineEnd, start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::string reportText(const ExceptionSummary& exception) {
  // For example class "crv::IOException", number 2 and message "x" give "crv::IOException: 2
  // message:x"; the number is written even when reason and message are empty.
  std::string text = exception.className + ": " + std::to_string(exception.errorNumber);
  if (!exception.reason.empty()) text += " reason:" + exception.reason;
  if (!exception.message.empty()) text += " message:" + exception.message;
  text += kLineEnd;
  for (std::size_t i = 0; i < exception.stack.size(); ++i) {
    if (i > 0) text += kLineEnd;
    text += exception.stack[i];
  }
  return text;
}

// Drops blank lines, the raise helpers, frames of the class library's guard and of message
// sending, lines starting with '_' or '-', and the entry frames. The prefix and first-character
// checks use the untrimmed line, so an indented frame passes them. The emptiness check comes first
// because front() needs a character; a non-blank bare part means line isn't empty.
bool stackLineKept(std::string_view line) {
  const std::string_view bare = base::trimWhitespace(line);
  if (base::equals(bare, "RuntimeRaiseException", kAnyCase) || base::equals(bare, "RaiseNilObjectException", kAnyCase)) {
    return false;
  }
  if (bare.empty()) return false;
  if (base::startsWith(line, kClassLibraryFramePrefix, kAnyCase)) return false;
  if (base::startsWith(line, kLegacyNamespacePrefix, kAnyCase)) return false;
  if (line.front() == '_' || line.front() == '-') return false;
  // The program's entry frames, wherever their source is.
  for (std::string_view entry :
       {"RuntimeRun", "main", "start", "Application._CallFunctionWithExceptionHandling%%o<Application>p"}) {
    // Compares only the function part, so "main at src/main.cpp:12" matches "main".
    if (base::equals(stackLineFunction(line), entry, kAnyCase)) return false;
  }
  return true;
}

// The kept lines of the report, then an empty line, then the version and the OS version on a line
// each; the report's first line goes through the same filter.
std::string crashAlertExplanation(std::string_view reportText, std::string_view versionString,
                                  std::string_view osVersion) {
  std::string explanation;
  bool first = true;
  for (std::string_view line : splitLines(reportText)) {
    if (!stackLineKept(line)) continue;
    if (!first) explanation += kLineEnd;
    explanation += line;
    first = false;
  }
  explanation += std::string(2, kLineEnd);
  explanation += versionString;
  explanation += kLineEnd;
  explanation += osVersion;
  return explanation;
}

std::string fileNameSafe(std::string_view text) {
  std::string safe;
  for (unsigned char c : text) {
    // std::isalnum follows the current C locale.
    if (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.') safe += static_cast<char>(c);
  }
  // A name made only of dots would read as a folder reference.
  if (safe.find_first_not_of('.') == std::string::npos) safe.clear();
  return safe;
}

std::string reportFileName(std::string_view executableName, std::string_view sqlDateTime,
                           std::string_view computerName) {
  std::string stamp(sqlDateTime);
  // The colons in the time are not allowed in the name, so hh:mm:ss becomes hh-mm-ss.
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  return fileNameSafe(executableName) + "_" + stamp + "_" + fileNameSafe(computerName) + ".error";
}

std::string reportBanner(std::string_view sqlDateTime, long gmtOffsetSeconds) {
  const std::string rule(58, '/');
  // The offset is rounded to whole hours, halves away from zero: 19800 s is 5.5 h and gives "+6",
  // -12600 s gives "-4", 0 gives "+0".
  const long hours = std::lround(static_cast<double>(gmtOffsetSeconds) / 3600.0);
  std::string banner = rule + kLineEnd;
  banner += "/// Error Report written @ ";
  banner += sqlDateTime;
  banner += " (";
  banner += hours < 0 ? "-" : "+";
  banner += std::to_string(std::labs(hours));
  banner += ")";
  banner += kLineEnd;
  // The banner ends with an empty line, so the report text starts after a blank line.
  banner += rule + kLineEnd + kLineEnd;
  return banner;
}

// Banner, report, an empty line, then the application, system and hardware lines, each ending with
// a line end.
std::string reportFileContent(std::string_view banner, std::string_view reportText,
                              std::string_view applicationLine, std::string_view systemLine,
                              std::string_view hardwareLine) {
  std::string content(banner);
  content += reportText;
  content += std::string(2, kLineEnd);
  for (std::string_view line : {applicationLine, systemLine, hardwareLine}) {
    content += line;
    content += kLineEnd;
  }
  return content;
}

std::optional<std::string> uptimeField(std::string_view output) {
  // "10:07 up 5 days, 23:19, 2 users, ..." -> the first two comma fields,
  // then what follows "up" and one separating character, up to ", ".
  const std::size_t firstComma = output.find(',');
  std::string fields(output.substr(0, firstComma));
  if (firstComma != std::string_view::npos) {
    const std::string_view rest = output.substr(firstComma + 1);
    fields += ", ";
    fields += rest.substr(0, rest.find(','));
  }
  const std::size_t up = fields.find("up");
  // A missing "up", or one with fewer than three characters from it to the end, gives none.
  if (up == std::string::npos || up + 3 > fields.size()) return std::nullopt;
  const std::string afterUp = fields.substr(up + 3);
  // For "10:07 up 2:30, 1 user" the fields are "10:07 up 2:30, 1 user", afterUp is "2:30, 1 user"
  // and the field "2:30"; for "10:07 up 5 days, 23:19, 2 users" it is "5 days".
  std::string field = afterUp.substr(0, afterUp.find(", "));
  field = std::string(base::trimWhitespace(field));
  if (field.empty()) return std::nullopt;
  return field;
}

std::string applicationLine(const ApplicationFacts& facts) {
  std::string line = facts.versionString + ", " + facts.runningFor + ", " + formatBytes(facts.memoryInUse);
  // The count of live objects is only written when known, grouped by the pattern.
  if (facts.liveObjects) line += " (" + formatNumber(static_cast<double>(*facts.liveObjects), "###,###,###,###,###") + " obj)";
  line += ", ";
  line += replaceMultiple(facts.signingIdentity, {{"Developer ID Application: ", "Dev.ID: "},
                                                  {"Apple Mac OS Application Signing", "\uF8FF Mac App Store"}});
  line += ", ";
  // The line always ends with ", "; the translocation mark follows only for an executable under
  // "/private/".
  if (facts.executablePath.compare(0, 9, "/private/") == 0) line += "\u26A0\uFE0F Translocated";
  return line;
}

std::string systemLine(std::string_view osVersion, std::string_view uptime, std::string_view architecture,
                       std::string_view language) {
  // Only the first "Version" is replaced.
  return base::replaceFirst(osVersion, "Version", "macOS") + ", " + std::string(uptime) + ", " +
         std::string(architecture) + ", " + std::string(language);
}

std::string hardwareLine(std::string_view model, std::string_view frequency, std::string_view memory,
                         std::string_view graphics) {
  return std::string(model) + " @ " + std::string(frequency) + ", " + std::string(memory) + ", " +
         std::string(graphics);
}

std::string frequencyText(std::uint64_t hertz) {
  // Hertz are divided by 1e9 and formatted with the pattern "0.0".
  return formatNumber(static_cast<double>(hertz) / 1e9, "0.0") + " Ghz";
}

// Answers the process's start as seconds since the epoch: btime from /proc/stat plus the
// start-time field of /proc/self/stat divided by ticksPerSecond. For example btime 1000, 250 ticks
// and 100 ticks per second give 1002.5. Fewer than 22 fields, no btime line or a start time that
// is not all digits give none.
std::optional<double> processStartTime(std::string_view selfStat, std::string_view procStat, long ticksPerSecond) {
  // The command name in parentheses may hold blanks: count fields after it.
  const std::size_t close = selfStat.rfind(')');
  // The last ')' is taken, so a command name holding ')' or blanks does not shift the fields.
  if (close == std::string_view::npos || ticksPerSecond <= 0) return std::nullopt;
  std::string_view rest = selfStat.substr(close + 1);
  // Fields from the state (3rd) on; the start time is the 22nd.
  std::string_view field;
  for (int index = 3; index <= 22; ++index) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    rest = rest.substr(begin);
    const std::size_t end = rest.find(' ');
    field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  const std::size_t btimeAt = procStat.find("\nbtime ");
  if (btimeAt == std::string_view::npos) return std::nullopt;
  char* parsedEnd = nullptr;
  const std::string startTicks(field);
  // The btime value runs to the next line end; on a last line without one, substr stops at the end
  // of the text.
  const std::string bootText(procStat.substr(btimeAt + 7, procStat.find('\n', btimeAt + 1) - btimeAt - 7));
  const unsigned long long ticks = std::strtoull(startTicks.c_str(), &parsedEnd, 10);
  if (parsedEnd == startTicks.c_str() || *parsedEnd != '\0') return std::nullopt;
  const unsigned long long boot = std::strtoull(bootText.c_str(), &parsedEnd, 10);
  if (parsedEnd == bootText.c_str()) return std::nullopt;
  return static_cast<double>(boot) + static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
}

// Reads a frame of the form "module(symbol+0x10) [address]". "/lib/libx.so(_ZN3foo3barEv+0x10)
// [0x1]" gives "foo::bar()"; a name that can't be demangled is kept mangled. With no symbol,
// "./app(+0x1a2b)" gives "app+0x1a2b"; a line without both parentheses is answered trimmed.
std::string stackFrameName(std::string_view line) {
  const std::size_t open = line.find('(');
  // The ')' is searched from the '(' on, so one before it is ignored.
  const std::size_t close = line.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return std::string(base::trimWhitespace(line));
  const std::string_view inside = line.substr(open + 1, close - open - 1);
  const std::size_t plus = inside.rfind('+');
  const std::string symbol(inside.substr(0, plus));
  if (!symbol.empty()) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : symbol;
  }
  std::string_view file = line.substr(0, open);
  if (const std::size_t slash = file.rfind('/'); slash != std::string_view::npos) file = file.substr(slash + 1);
  return std::string(file) + std::string(plus == std::string_view::npos ? "" : inside.substr(plus));
}

namespace {

constexpr std::string_view kSourceSeparator = " at ";

}  // namespace

std::string stackFrameLine(const StackFrameSource& frame, std::string_view sourceRoot) {
  if (frame.function.empty()) {
    return (frame.module.empty() ? std::string("?") : frame.module) + "+0x" +
           base::hexText(frame.offset, base::LetterCase::Lower);
  }
  if (frame.file.empty() || frame.line <= 0) return frame.function;
  const std::filesystem::path file = std::filesystem::path(frame.file).lexically_normal();
  std::filesystem::path shown = file.filename();
  if (!sourceRoot.empty()) {
    const std::filesystem::path inRoot = file.lexically_relative(std::filesystem::path(sourceRoot).lexically_normal());
    if (!inRoot.empty() && *inRoot.begin() != "..") shown = inRoot;
  }
  return frame.function + std::string(kSourceSeparator) + shown.string() + ":" + std::to_string(frame.line);
}

// Strips " at file:line" only when the text after the last " at " ends in a colon and at least one
// digit; "f at x" is answered whole. The answer is a view into line.
std::string_view stackLineFunction(std::string_view line) {
  const std::size_t at = line.rfind(kSourceSeparator);
  if (at == std::string_view::npos) return line;
  const std::string_view place = line.substr(at + kSourceSeparator.size());
  const std::size_t colon = place.rfind(':');
  const bool located = colon != std::string_view::npos && colon + 1 < place.size() &&
                       place.find_first_not_of("0123456789", colon + 1) == std::string_view::npos;
  return located ? line.substr(0, at) : line;
}

std::string mailSubjectTag(std::uint64_t tickCount) {
  // For example 1234567 keeps "1234", and each digit becomes the two upper-case hex digits of its
  // character code, giving "31323334"; a shorter count gives a shorter tag.
  const std::string digits = std::to_string(tickCount).substr(0, 4);
  std::string tag;
  for (unsigned char c : digits) tag += base::hexText(c, base::LetterCase::Upper, 2);
  return tag;
}

std::string mailtoURL(std::string_view recipient, std::string_view subject, std::string_view body) {
  // The subject and body are percent-encoded; the recipient is put in as it is.
  return "mailto:" + std::string(recipient) + "?subject=" + base::percentEncoded(subject) +
         "&body=" + base::percentEncoded(body);
}

std::string mailBodyWithInformation(std::string_view body, DiagnosticPlacement placement,
                                    std::string_view applicationLine, std::string_view systemLine,
                                    std::string_view hardwareLine) {
  // None gives the body unchanged; AfterBody puts the body, an empty line, the three lines and a
  // line end; any other placement puts the three lines, an empty line and then the body.
  if (placement == DiagnosticPlacement::None) return std::string(body);
  std::string information(applicationLine);
  information += kLineEnd;
  information += systemLine;
  information += kLineEnd;
  information += hardwareLine;
  const std::string twoLineEnds(2, kLineEnd);
  if (placement == DiagnosticPlacement::AfterBody) return std::string(body) + twoLineEnds + information + kLineEnd;
  return information + twoLineEnds + std::string(body);
}

std::string crashMailBody(std::string_view digestHex, std::string_view reportText) {
  // Two empty lines open the body, before the errorID line and the trimmed report.
  return std::string(2, kLineEnd) + "errorID: " + std::string(digestHex) + kLineEnd +
         std::string(base::trimWhitespace(reportText));
}

}  // namespace Pelkit
