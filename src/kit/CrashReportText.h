#pragma once
// The crash report as text: the report itself, the lines the alert shows, the
// report file's name and banner, the uptime field of the system line, and the
// e-mail that carries the report to the publisher. Pure: no platform here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelkit {

inline constexpr char kLineEnd = '\n';

// What the report needs to know of an exception nobody caught.
struct ExceptionSummary {
  std::string className;
  std::int64_t errorNumber = 0;
  std::string reason;
  std::string message;
  std::vector<std::string> stack;  // one frame name per entry
};

// Header line ("Class: number reason:... message:..."), a line end, then the
// stack's frames one per line.
std::string reportText(const ExceptionSummary& exception);

// Whether a line of the report is worth showing the user: runtime plumbing,
// the class library's own frames and the program's entry frames are not.
bool stackLineKept(std::string_view line);

// The alert's explanation: the kept lines, then the version and system texts.
std::string crashAlertExplanation(std::string_view reportText, std::string_view versionString,
                                  std::string_view osVersion);

// A computer name reduced to characters that are safe inside a file name.
std::string fileNameSafe(std::string_view text);

// "<executable>_<date time with '-' for ':'>_<computer>.error".
std::string reportFileName(std::string_view executableName, std::string_view sqlDateTime,
                           std::string_view computerName);

// The banner that opens each report in the file, ending in an empty line.
// The offset is the local time's distance from GMT in seconds.
std::string reportBanner(std::string_view sqlDateTime, long gmtOffsetSeconds);

// Everything one report appends to the file.
std::string reportFileContent(std::string_view banner, std::string_view reportText,
                              std::string_view applicationLine, std::string_view systemLine,
                              std::string_view hardwareLine);

// The uptime field from the output of `uptime` ("5 days", "23:19"), or none
// when the output does not have the expected shape.
std::optional<std::string> uptimeField(std::string_view uptimeOutput);

// The fields of the three diagnostic lines.
struct ApplicationFacts {
  std::string versionString;
  std::string runningFor;      // the time since launch, compact
  std::uint64_t memoryInUse = 0;            // bytes
  std::optional<std::uint64_t> liveObjects;  // none: the field is left out
  std::string signingIdentity;
  std::string executablePath;
};
// "<version>, <running for>, <memory> (<objects> obj), <signing>, " and the
// translocation mark; the memory in the kit's own byte formatting.
std::string applicationLine(const ApplicationFacts& facts);

// OS version with "Version" read as "macOS", uptime, architecture, language.
std::string systemLine(std::string_view osVersion, std::string_view uptime, std::string_view architecture,
                       std::string_view language);

// "<model> @ <frequency>, <memory>, <graphics>".
std::string hardwareLine(std::string_view model, std::string_view frequency, std::string_view memory,
                         std::string_view graphics);
// A frequency in hertz as "2.6 Ghz".
std::string frequencyText(std::uint64_t hertz);

// The process's start as seconds since 1970, from the text of
// /proc/self/stat, the boot time ("btime" of /proc/stat) and the kernel's
// clock ticks per second; none when the texts have another shape.
std::optional<double> processStartTime(std::string_view selfStat, std::string_view procStat, long ticksPerSecond);

// A call-stack frame's name from its symbol line ("path(symbol+0x1f) [0x...]"):
// the demangled function, else the file's name and the offset.
std::string stackFrameName(std::string_view symbolLine);

// What the symbols and the debug information tell of one frame of a stack.
struct StackFrameSource {
  std::string function;      // demangled; empty when nothing names it
  std::string file;          // the source file; empty without debug information
  int line = 0;
  std::string module;        // the file of the code: the executable or a library
  std::uint64_t offset = 0;  // the frame's address within the module
};

// One line of a report's stack: "function at file:line", else "function",
// else "module+0xoffset". A file inside `sourceRoot` is named from there,
// any other file by its name alone.
std::string stackFrameLine(const StackFrameSource& frame, std::string_view sourceRoot);

// The function a stack line names: the line without its " at file:line".
std::string_view stackLineFunction(std::string_view line);

// The subject's tag: the hexadecimal bytes of the tick count's first four
// decimal digits (123456789 gives "31323334").
std::string mailSubjectTag(std::uint64_t tickCount);

// "mailto:<recipient>?subject=<encoded>&body=<encoded>". The recipient is
// the application's own support address and goes in as it stands.
std::string mailtoURL(std::string_view recipient, std::string_view subject, std::string_view body);

// Where an e-mail body gets the three diagnostic lines, if at all.
enum class DiagnosticPlacement { None, BeforeBody, AfterBody };
// The body with the three diagnostic lines placed as asked.
std::string mailBodyWithInformation(std::string_view body, DiagnosticPlacement placement,
                                    std::string_view applicationLine, std::string_view systemLine,
                                    std::string_view hardwareLine);

// The crash report's e-mail body: its error identifier, then the report.
std::string crashMailBody(std::string_view digestHex, std::string_view reportText);

}  // namespace Pelkit
