/*
 * Answers system value names such as hw.cputype, hw.model and hw.memsize from gathered sources:
 * the machine name, the cpuinfo and meminfo texts, and the firmware and device-tree model strings.
 * systemValueBytes picks the name and returns the raw bytes a value query would give. Integers are
 * copied in host byte order, text keeps its zero terminator, and none is returned when the sources
 * hold nothing for the name. procField reads the key-colon-value lines the helpers search, and
 * unsignedValue and zeroTerminatedText read such bytes back.
 */
#include "bridge/SystemValueSources.h"

#include "base/Text.h"
#include "bridge/NumberText.h"

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace macOSSystem {
namespace {

// These are the same values as the family masks and the 64-bit flag in ProcessorArchitecture, so
// the types built here name families there.
constexpr std::uint32_t kCPUTypeX86 = 7;
constexpr std::uint32_t kCPUTypeARM = 12;
constexpr std::uint32_t kCPUTypePowerPC = 18;
constexpr std::uint32_t kABI64 = 0x01000000;
// Timer ticks per second of the monotonic clock, which counts nanoseconds.
constexpr std::uint64_t kTimebaseFrequency = 1'000'000'000;

template <typename Integer>
std::string integerBytes(Integer value) {
  // The value's own bytes in host order, as a native query writes an integer result.
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Whole-word search in a space-separated list: "lm" matches in "fpu lm nx" but not inside "clmul".
bool hasFlag(std::string_view flags, std::string_view flag) {
  std::size_t at = 0;
  while ((at = flags.find(flag, at)) != std::string_view::npos) {
    bool startsWord = at == 0 || flags[at - 1] == ' ';
    bool endsWord = at + flag.size() == flags.size() || flags[at + flag.size()] == ' ';
    if (startsWord && endsWord) return true;
    at += flag.size();
  }
  return false;
}

bool is64BitCapable(const SystemValueSources& sources) {
  std::string_view machine = sources.machine;
  if (machine == "x86_64" || machine == "aarch64" || machine == "arm64" || machine == "ppc64" ||
      machine == "ppc64le") {
    return true;
  }
  // A 32-bit kernel on a 64-bit processor: the processor's "long mode" flag.
  auto flags = procField(sources.cpuinfo, "flags");
  return flags && hasFlag(*flags, "lm");
}

// The processor's name, under the key each architecture's kernel uses.
std::string processorName(const SystemValueSources& sources) {
  for (std::string_view key : {"model name", "Model", "Hardware", "cpu model", "cpu"}) {
    if (auto name = procField(sources.cpuinfo, key); name && !name->empty()) return *name;
  }
  return {};
}

// The machine's model: what the firmware names it, else the board, else the
// processor, so that every machine names something.
std::optional<std::string> modelName(const SystemValueSources& sources) {
  std::string model(base::trimWhitespace(sources.productName));
  if (model.empty()) model = base::trimWhitespace(sources.boardName);
  // The device tree's text ends in its own zero.
  if (model.empty()) model = base::trimWhitespace(std::string_view(sources.deviceTreeModel.c_str()));
  if (model.empty()) model = processorName(sources);
  if (model.empty()) return std::nullopt;
  // The appended zero makes the bytes zero-terminated text, as zeroTerminatedText expects.
  return model + '\0';
}

std::optional<std::string> memorySize(const SystemValueSources& sources) {
  auto total = procField(sources.meminfo, "MemTotal");
  if (!total) return std::nullopt;
  // MemTotal reads like "16318400 kB": kilobytes times 1024 give bytes, returned as an unsigned
  // 64-bit count.
  std::int64_t kilobytes = bridge::leadingInteger(*total);
  if (kilobytes <= 0) return std::nullopt;
  return integerBytes(static_cast<std::uint64_t>(kilobytes) * 1024);
}

std::optional<std::string> cpuFrequency(const SystemValueSources& sources) {
  auto megahertz = procField(sources.cpuinfo, "cpu MHz");
  if (!megahertz) return std::nullopt;
  double value = std::strtod(megahertz->c_str(), nullptr);
  // The negated test also rejects NaN from unreadable text; "2400.000" MHz becomes 2400000000 Hz
  // after rounding.
  if (!(value > 0)) return std::nullopt;
  return integerBytes(static_cast<std::uint64_t>(value * 1e6 + 0.5));
}

}  // namespace

std::string zeroTerminatedText(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

std::optional<std::uint64_t> unsignedValue(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  std::uint64_t value = 0;
  // A shorter input fills only the first bytes of the zeroed value; anything past eight bytes is
  // ignored.
  std::memcpy(&value, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof value));
  return value;
}

// Only the first line whose trimmed key matches counts, so a cpuinfo listing several processors
// answers for its first one; the value is everything after the first colon, trimmed.
std::optional<std::string> procField(std::string_view text, std::string_view key) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && base::trimWhitespace(line.substr(0, colon)) == key) {
      return std::string(base::trimWhitespace(line.substr(colon + 1)));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> cpuTypeForMachine(std::string_view machine) {
  if (machine == "x86_64" || machine == "i386" || machine == "i486" || machine == "i586" ||
      machine == "i686") {
    return kCPUTypeX86;
  }
  // This is checked before the "arm" prefix, which "arm64" would also match, losing its 64-bit
  // flag.
  if (machine == "aarch64" || machine == "arm64") return kCPUTypeARM | kABI64;
  if (machine.starts_with("arm")) return kCPUTypeARM;
  if (machine == "ppc64" || machine == "ppc64le") return kCPUTypePowerPC | kABI64;
  if (machine == "ppc") return kCPUTypePowerPC;
  return std::nullopt;
}

std::optional<std::string> systemValueBytes(std::string_view name, const SystemValueSources& sources) {
  if (name == "hw.cputype") {
    auto type = cpuTypeForMachine(sources.machine);
    if (!type) return std::nullopt;
    return integerBytes(static_cast<std::int32_t>(*type));
  }
  if (name == "hw.cpu64bit_capable") {
    // Unknown machines answer nothing here too, rather than reporting a 32-bit processor.
    if (!cpuTypeForMachine(sources.machine)) return std::nullopt;
    return integerBytes(static_cast<std::int32_t>(is64BitCapable(sources) ? 1 : 0));
  }
  if (name == "hw.model") return modelName(sources);
  if (name == "hw.memsize") return memorySize(sources);
  if (name == "hw.cpufrequency") return cpuFrequency(sources);
  if (name == "hw.tbfrequency") return integerBytes(kTimebaseFrequency);
  // Everything else, "sysctl.proc_translated" included: no process runs
  // translated here.
  return std::nullopt;
}

}  // namespace macOSSystem
