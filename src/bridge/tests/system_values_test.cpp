/*
 * Runs the system-value calls against the running machine instead of sample text: its
 * architecture, raw values through sysctl and sysctlbyname, the translation flag and the error
 * paths. Failures follow the native convention of returning -1 with errno set, and sysctl also
 * logs a diagnostic line.
 */
#include "bridge/Diagnostics.h"
#include "bridge/macOSSystem.h"

#include "CapturedDiagnostics.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/utsname.h>

using namespace macOSSystem;

namespace {


// Reads the kernel's machine name so the architecture test runs only where its expected values
// hold.
bool onX86_64() {
  utsname names{};
  return uname(&names) == 0 && std::string(names.machine) == "x86_64";
}

}  // namespace

TEST(bridge_system, this_machine_reports_its_architecture) {
  if (!onX86_64()) GTEST_SKIP() << "runs on x86-64 machines";
  std::uint64_t type = systemCPUArchitecture();
  EXPECT_EQ(type, 0x01000007u);
  EXPECT_EQ(architectureDisplayName(type), "Intel 64-Bit");
  EXPECT_EQ(architectureShortName(type), "x86_64");
}

TEST(bridge_system, reads_values_in_their_byte_forms) {
  auto memory = sysctl("hw.memsize");
  ASSERT_TRUE(memory) << memory.error().text();
  ASSERT_EQ(memory->size(), 8u);
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, memory->data(), 8);
  // 64 << 20 is 64 MiB, a floor any working machine's memory exceeds.
  EXPECT_GT(bytes, 64ull << 20);
  auto timebase = sysctl("hw.tbfrequency");
  ASSERT_TRUE(timebase) << timebase.error().text();
  EXPECT_EQ(timebase->size(), 8u);
}

TEST(bridge_system, no_process_runs_translated) { EXPECT_EQ(processIsTranslated(), 0); }

TEST(bridge_system, the_translation_flag_is_absent_with_error_number_2) {
  std::size_t size = 0;
  errno = 0;
  // Asking only for the size, with a null buffer, still fails, because the value does not exist at
  // all.
  EXPECT_EQ(macOSSystem::sysctlbyname("sysctl.proc_translated", nullptr, &size), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(bridge_system, an_unknown_value_is_logged_not_shown) {
  bridge::test::CapturedDiagnostics log;
  EXPECT_FALSE(sysctl("hw.no_such_value"));
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                           "There's a problem collecting \"hw.no_such_value\" in macOSSystem.sysctl"});
}

TEST(bridge_system, a_short_buffer_is_refused) {
  char buffer[2] = {};
  std::size_t size = sizeof buffer;
  errno = 0;
  // Two bytes cannot hold the 8-byte memory size, so the call refuses with ENOMEM rather than
  // truncating.
  EXPECT_EQ(macOSSystem::sysctlbyname("hw.memsize", buffer, &size), -1);
  EXPECT_EQ(errno, ENOMEM);
}
