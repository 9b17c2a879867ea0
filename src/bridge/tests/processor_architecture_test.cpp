#include "bridge/ProcessorArchitecture.h"

#include <gtest/gtest.h>

using namespace macOSSystem;

TEST(bridge_processor_architecture, names_each_family_and_width) {
  struct Case {
    std::uint64_t type;
    const char* display;
    const char* shortName;
  } cases[] = {
      {0x01000007, "Intel 64-Bit", "x86_64"},
      {7, "Intel 32-Bit", "i386"},
      {0x0100000C, "Apple Silicon 64-Bit", "arm64"},
      {12, "Apple Silicon 32-Bit", "arm"},
      {0x01000012, "PowerPC 64-Bit", "PPC64"},
      {18, "PowerPC 32-Bit", "PPC"},
      // Only the 64-bit ABI flag itself selects the 64-bit form.
      {0x0200000C, "Apple Silicon 32-Bit", "arm"},
      // Families are tested by masks in order: any type holding 7 is Intel.
      {15, "Intel 32-Bit", "i386"},
      {5, "Unknown 5 32-Bit", "unkown 5_32"},
      {0x01000005, "Unknown 1000005 64-Bit", "unkown 1000005_64"},
      {0x1E, "PowerPC 32-Bit", "PPC"},
      {0xA1, "Unknown A1 32-Bit", "unkown A1_32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(architectureDisplayName(c.type), c.display) << std::hex << c.type;
    EXPECT_EQ(architectureShortName(c.type), c.shortName) << std::hex << c.type;
  }
}
