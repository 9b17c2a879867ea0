/*
 * Answers kernel values by name on Linux. sysctlbyname rereads /proc, uname and DMI on every call,
 * takes the bytes from systemValueBytes, and hands them out under the C library's size and errno
 * rules. sysctl, systemCPUArchitecture and processIsTranslated all build on it: they first probe
 * the size with a null buffer, then read into a block of that size. Failures go to the log and are
 * never shown to the user.
 */
#include "bridge/macOSSystem.h"

#include "bridge/Diagnostics.h"
#include "base/WholeFile.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace macOSSystem {
namespace {

// Reads one value into a new zero-filled block of the probed size.
int readInto(const char* name, bridge::Bytes& block, std::size_t& size) {
  // The block is resized and zero-filled only when the probed size differs; a block that is
  // already the right size keeps its old bytes until the read overwrites them.
  if (block.size() != size) block.assign(size, 0);
  return macOSSystem::sysctlbyname(name, block.data(), &size);
}

}  // namespace

SystemValueSources readSystemValueSources() {
  SystemValueSources sources;
  sources.cpuinfo = base::systemFileText("/proc/cpuinfo");
  sources.meminfo = base::systemFileText("/proc/meminfo");
  utsname names{};
  // When uname fails, the machine name stays empty.
  if (uname(&names) == 0) sources.machine = names.machine;
  sources.productName = base::systemFileText("/sys/class/dmi/id/product_name");
  sources.boardName = base::systemFileText("/sys/class/dmi/id/board_name");
  sources.deviceTreeModel = base::systemFileText("/proc/device-tree/model");
  return sources;
}

int sysctlbyname(const char* name, void* buffer, std::size_t* size) {
  if (name == nullptr || size == nullptr) {
    errno = EINVAL;
    return -1;
  }
  // Nothing is cached: each lookup rereads every source file.
  auto value = systemValueBytes(name, readSystemValueSources());
  if (!value) {
    errno = ENOENT;
    return -1;
  }
  if (buffer == nullptr) {
    *size = value->size();
    return 0;
  }
  // A buffer that is too small still gets the first *size bytes, and size is left as it was. An
  // 8-byte "hw.memsize" read into 4 bytes copies 4 bytes and fails with ENOMEM.
  if (*size < value->size()) {
    std::memcpy(buffer, value->data(), *size);
    errno = ENOMEM;
    return -1;
  }
  std::memcpy(buffer, value->data(), value->size());
  *size = value->size();
  return 0;
}

base::Result<bridge::Bytes> sysctl(const std::string& name) {
  std::size_t size = 0;
  if (sysctlbyname(name.c_str(), nullptr, &size) != 0) {
    // Diagnostic reads (the crash report's among them) must never stop the
    // user with a modal box: the log carries the failure.
    const std::string problem = "There's a problem collecting \"" + name + "\"";
    bridge::logDiagnostic(problem + " in macOSSystem.sysctl");
    return base::Error(problem);
  }
  bridge::Bytes block(size, 0);
  if (sysctlbyname(name.c_str(), block.data(), &size) != 0) {
    return base::Error("\"" + name + "\" cannot be read", base::Error::ofSystem(errno));
  }
  return block;
}

std::uint64_t systemCPUArchitecture() {
  std::size_t size = 0;
  if (sysctlbyname("hw.cputype", nullptr, &size) != 0) {
    // Logged rather than shown, like every failed read here: the hardware
    // report must not stop the user.
    bridge::logDiagnostic("There's a problem collecting the CPUType in macOSSystem.systemCPUArchitecture");
    return 0;
  }
  bridge::Bytes block(size, 0);
  readInto("hw.cputype", block, size);
  std::uint32_t type = 0;
  // min keeps the copy inside a value shorter than four bytes; the bytes are read as a
  // native-endian 32-bit integer.
  std::memcpy(&type, block.data(), std::min(block.size(), sizeof type));
  std::uint64_t result = type;

  size = 0;
  // The result is ignored on purpose: an unknown name leaves size at 0, capable stays 0, and no
  // ABI flag is added.
  sysctlbyname("hw.cpu64bit_capable", nullptr, &size);
  std::uint32_t capable = 0;
  if (size > 0 && readInto("hw.cpu64bit_capable", block, size) == 0) {
    std::memcpy(&capable, block.data(), std::min(block.size(), sizeof capable));
  }
  if (capable == 1) result |= kCPUArchABI64;
  return result;
}

int processIsTranslated() {
  std::int32_t value = 0;
  std::size_t size = sizeof value;
  // An unknown name counts as native (0). Any other failure gives -1, including a value larger
  // than four bytes (ENOMEM).
  if (sysctlbyname("sysctl.proc_translated", &value, &size) == -1) return errno == ENOENT ? 0 : -1;
  return value;
}

}  // namespace macOSSystem
