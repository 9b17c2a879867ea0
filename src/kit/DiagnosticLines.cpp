// The three diagnostic lines of a crash report and of the feedback e-mail,
// read from the running process and machine.

#include "AppInfo.h"
#include "ChildProcess.h"
#include "CrashReport.h"
#include "Formatting.h"
#include "NativeAccess.h"

#include "base/Text.h"
#include "base/WholeFile.h"
#include "bridge/macOSSystem.h"
#include "bridge/SystemValueSources.h"
#include "corvane/SystemLog.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Number.h"
#include "objc/ns/Process.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>

namespace Pelkit {
namespace {

std::string memoryCountText(std::uint64_t bytes) {
  return objc::guarded([&] {
    objc::AutoreleasePool pool;
    return ns::ByteCountFormatter::text(static_cast<long long>(bytes), ns::ByteCountFormatterCountStyleMemory);
  });
}

// Seconds since 1970 when the application started: the running
// application's launch date, else the process's start time.
std::optional<double> launchTime() {
  const std::optional<double> nativeDate = objc::guarded([]() -> std::optional<double> {
    objc::AutoreleasePool pool;
    const ns::Date date = ns::RunningApplication::current().launchDate();
    if (!date) return std::nullopt;
    return date.timeIntervalSince1970();
  });
  if (nativeDate) return nativeDate;
  return processStartTime(base::systemFileText("/proc/self/stat"), base::systemFileText("/proc/stat"), sysconf(_SC_CLK_TCK));
}

std::string executablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// The bytes the program's heap holds. An allocator other than the C
// library's own (a sanitizer's, or one preloaded) leaves the C library's
// count at zero: then the process's resident size stands for it.
std::uint64_t memoryInUse() {
  const struct mallinfo2 heap = mallinfo2();
  const std::uint64_t heapBytes = heap.uordblks + heap.hblkhd;
  if (heapBytes != 0) return heapBytes;
  std::istringstream statm(base::systemFileText("/proc/self/statm"));
  std::uint64_t sizePages = 0;
  std::uint64_t residentPages = 0;
  statm >> sizePages >> residentPages;
  return residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

std::string reportApplicationInfo() {
  const std::optional<double> launched = launchTime();
  if (!launched) {
    crv::systemDebugLog("Pelkit.reportApplicationInfo unable to get the launch date of the application.");
    return {};
  }
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  ApplicationFacts facts;
  facts.versionString = infoVersionString();
  facts.runningFor = formatTimeDuration(now - *launched, kDurationCompact);
  facts.memoryInUse = memoryInUse();
  // The live-object count is left out: the class library keeps no registry
  // of its objects, and the native runtime counts them only while its
  // allocation debugging is on for the whole run, which costs every
  // allocation of the program.
  facts.liveObjects = std::nullopt;
  facts.signingIdentity = infoSigningIdentity();
  facts.executablePath = executablePath();
  return applicationLine(facts);
}

std::string reportOSInformation() {
  // A report is not held up for long by a program that does not answer.
  const base::Result<std::string> output = runAndCapture("uptime", {}, std::chrono::seconds(2));
  std::optional<std::string> uptime;
  if (output) uptime = uptimeField(*output);
  // The report goes without it; the log says why.
  if (!output) {
    crv::systemDebugLog("Pelkit.reportOSInformation the report has no uptime: " + output.error().text());
  } else if (!uptime) {
    crv::systemDebugLog("Pelkit.reportOSInformation the report has no uptime: uptime wrote no time it has been up: \"" +
                        std::string(base::trimWhitespace(output->substr(0, 200))) + "\"");
  }
  return systemLine(infoOSVersion(), uptime.value_or(""), infoArchitecture(ArchitectureName::Short),
                    infoUserLanguage("en"));
}

std::string reportHardwareInformation() {
  constexpr std::uint64_t kIntelFamily = 7;
  const std::string frequencyKey =
      hasBitSet(macOSSystem::systemCPUArchitecture(), kIntelFamily) ? "hw.cpufrequency" : "hw.tbfrequency";
  std::string model, frequency, memory;
  for (const std::string& key : {std::string("hw.model"), std::string("hw.memsize"), frequencyKey}) {
    const base::Result<bridge::Bytes> value = macOSSystem::sysctl(key);
    if (!value) continue;
    const std::string_view bytes(reinterpret_cast<const char*>(value->data()), value->size());
    if (key == "hw.model") {
      model = macOSSystem::zeroTerminatedText(bytes);
    } else if (const std::optional<std::uint64_t> number = macOSSystem::unsignedValue(bytes); !number) {
      continue;
    } else if (key == "hw.memsize") {
      memory = memoryCountText(*number);
    } else {
      frequency = frequencyText(*number);
    }
  }
  // No Metal here: the graphics field stays empty.
  const std::string graphics;
  return hardwareLine(model, frequency, memory, graphics);
}

}  // namespace Pelkit
