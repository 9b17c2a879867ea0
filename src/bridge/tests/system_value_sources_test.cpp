/*
 * Tests systemValueBytes, which answers named system values from a SystemValueSources bundle given
 * as text: processor info, memory info, machine name, a product and a board line, and in one test
 * a device-tree model. Each answer is an optional byte string in the native call's form: a 32- or
 * 64-bit integer in memory order, or zero-terminated text. An unknown name, or sources lacking the
 * needed line, gives no value. procField, zeroTerminatedText and unsignedValue parse the
 * proc-style text and read the byte forms back, so tests can check results both as raw bytes and
 * as numbers or text.
 */
#include "bridge/SystemValueSources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace macOSSystem;

namespace {

// The two processor blocks have different clocks, which shows that the frequency comes from the
// first block; the flags line carries the lm word.
const char* kIntelCpuinfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
    "cpu MHz\t\t: 2199.998\n"
    "flags\t\t: fpu vme de pse tsc msr pae lm constant_tsc\n"
    "\n"
    "processor\t: 1\n"
    "cpu MHz\t\t: 1800.000\n";

// Has no clock line and no model name line, so the values built from those have nothing to read.
const char* kArmCpuinfo =
    "processor\t: 0\n"
    "BogoMIPS\t: 48.00\n"
    "Features\t: fp asimd evtstrm aes\n";

// Sizes are in kB and become bytes by multiplying by 1024.
const char* kMeminfo =
    "MemTotal:       16384000 kB\n"
    "MemFree:         1000000 kB\n";

// Expects exactly sizeof(Integer) bytes; copying at most the shorter length keeps a wrong-sized
// answer from overrunning value while the EXPECTs still report it. With no value it returns 0.
template <typename Integer>
Integer integerOf(const std::optional<std::string>& bytes) {
  Integer value{};
  EXPECT_TRUE(bytes.has_value());
  if (bytes) {
    EXPECT_EQ(bytes->size(), sizeof value);
    std::memcpy(&value, bytes->data(), std::min(bytes->size(), sizeof value));
  }
  return value;
}

// Fields run processor info, memory info, machine name, product line, board line; the product
// keeps its trailing newline.
SystemValueSources intelMachine() { return {kIntelCpuinfo, kMeminfo, "x86_64", "Latitude 7420\n", ""}; }

}  // namespace

TEST(bridge_system_values, an_x86_64_machine_is_a_64_bit_intel) {
  auto sources = intelMachine();
  EXPECT_EQ(integerOf<std::int32_t>(systemValueBytes("hw.cputype", sources)), 7);
  EXPECT_EQ(integerOf<std::int32_t>(systemValueBytes("hw.cpu64bit_capable", sources)), 1);
}

TEST(bridge_system_values, processor_types_by_machine_name) {
  struct Case {
    const char* machine;
    const char* cpuinfo;
    std::int32_t type;
    std::int32_t capable;
  } cases[] = {
      {"x86_64", "", 7, 1},
      {"i686", "flags\t: fpu lm\n", 7, 1},         // 32-bit kernel, 64-bit processor
      {"i686", "flags\t: fpu vme\n", 7, 0},
      {"i686", "flags\t: fpu lmx\n", 7, 0},        // a flag merely starting with lm
      {"aarch64", kArmCpuinfo, 0x0100000C, 1},
      {"armv7l", "", 12, 0},
      {"ppc64le", "", 0x01000012, 1},
  };
  for (const Case& c : cases) {
    SystemValueSources sources{c.cpuinfo, "", c.machine, "", ""};
    EXPECT_EQ(integerOf<std::int32_t>(systemValueBytes("hw.cputype", sources)), c.type) << c.machine;
    EXPECT_EQ(integerOf<std::int32_t>(systemValueBytes("hw.cpu64bit_capable", sources)), c.capable)
        << c.machine << ' ' << c.cpuinfo;
  }
  // A machine name outside the table gives no value for either name.
  SystemValueSources unknown{"", "", "riscv64", "", ""};
  EXPECT_FALSE(systemValueBytes("hw.cputype", unknown));
  EXPECT_FALSE(systemValueBytes("hw.cpu64bit_capable", unknown));
}

TEST(bridge_system_values, model_is_a_zero_terminated_string) {
  auto model = systemValueBytes("hw.model", intelMachine());
  ASSERT_TRUE(model);
  // The newline is dropped and one zero byte added: 13 characters become 14 bytes.
  EXPECT_EQ(*model, std::string("Latitude 7420\0", 14));
  // A product line of only blanks is passed over for the board line.
  SystemValueSources boardOnly{"", "", "x86_64", "  \n", "X570 AORUS\n"};
  EXPECT_EQ(systemValueBytes("hw.model", boardOnly), std::string("X570 AORUS\0", 11));
  SystemValueSources none{"", "", "x86_64", "", ""};
  EXPECT_FALSE(systemValueBytes("hw.model", none));
}

TEST(bridge_system_values, model_comes_from_the_firmware_then_the_device_tree_then_the_processor) {
  struct Case {
    const char* name;
    SystemValueSources sources;
    std::optional<std::string> model;
  };
  const std::string deviceTree("Raspberry Pi 4 Model B Rev 1.4\0", 31);
  const Case cases[] = {
      {"DMI product", {kIntelCpuinfo, "", "x86_64", "Latitude 7420\n", "0H0TDP\n", deviceTree}, "Latitude 7420"},
      {"DMI board", {kIntelCpuinfo, "", "x86_64", "\n", "0H0TDP\n", deviceTree}, "0H0TDP"},
      {"device tree", {kArmCpuinfo, "", "aarch64", "", "", deviceTree}, "Raspberry Pi 4 Model B Rev 1.4"},
      {"processor name", {kIntelCpuinfo, "", "x86_64", "", "", ""}, "Intel(R) Xeon(R) CPU @ 2.20GHz"},
      {"ARM board's processor line", {"processor\t: 0\nModel\t\t: Pine64 Board\n", "", "aarch64", "", "", ""},
       "Pine64 Board"},
      {"nothing names it", {kArmCpuinfo, "", "aarch64", "", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each expected model is its text plus one zero byte.
    const std::optional<std::string> expected =
        c.model ? std::optional(*c.model + std::string(1, '\0')) : std::nullopt;
    EXPECT_EQ(systemValueBytes("hw.model", c.sources), expected) << c.name;
  }
}

TEST(bridge_system_values, sizes_and_frequencies_are_64_bit_integers) {
  auto sources = intelMachine();
  // 16384000 kB times 1024 gives 16777216000 bytes.
  EXPECT_EQ(integerOf<std::uint64_t>(systemValueBytes("hw.memsize", sources)), 16384000ull * 1024);
  // The first processor's clock.
  EXPECT_EQ(integerOf<std::uint64_t>(systemValueBytes("hw.cpufrequency", sources)), 2199998000ull);
  EXPECT_EQ(integerOf<std::uint64_t>(systemValueBytes("hw.tbfrequency", sources)), 1000000000ull);
}

TEST(bridge_system_values, missing_sources_and_unknown_names_have_no_value) {
  SystemValueSources arm{kArmCpuinfo, "", "aarch64", "", ""};
  // With no memory text there is no memory size either.
  EXPECT_FALSE(systemValueBytes("hw.cpufrequency", arm));  // ARM kernels report no clock here
  EXPECT_FALSE(systemValueBytes("hw.memsize", arm));
  EXPECT_FALSE(systemValueBytes("sysctl.proc_translated", intelMachine()));
  EXPECT_FALSE(systemValueBytes("kern.no_such_value", intelMachine()));
  EXPECT_FALSE(systemValueBytes("", intelMachine()));
}

TEST(bridge_system_values, proc_fields_are_found_by_whole_key) {
  // Matches the whole key before the colon and trims the tabs and spaces around the value; a
  // shorter prefix such as Mem matches nothing.
  EXPECT_EQ(procField(kIntelCpuinfo, "model name"), "Intel(R) Xeon(R) CPU @ 2.20GHz");
  EXPECT_EQ(procField(kMeminfo, "MemTotal"), "16384000 kB");
  EXPECT_FALSE(procField(kMeminfo, "Mem"));
  EXPECT_FALSE(procField("", "flags"));
}

TEST(bridge_system_values, byte_forms_read_back_as_text_and_number) {
  // Text stops at the first zero byte, or runs to the end when there is none.
  EXPECT_EQ(zeroTerminatedText(std::string("Model\0junk", 10)), "Model");
  EXPECT_EQ(zeroTerminatedText("no zero"), "no zero");
  const std::uint64_t memory = 17179869184ULL;
  // Eight bytes in memory order read back as the same 64-bit number; empty input gives no value.
  EXPECT_EQ(unsignedValue(std::string(reinterpret_cast<const char*>(&memory), 8)), memory);
  EXPECT_FALSE(unsignedValue(""));
  // What the value sources give reads back with the same readers.
  EXPECT_EQ(unsignedValue(*systemValueBytes("hw.memsize", intelMachine())), 16384000ull * 1024);
}
