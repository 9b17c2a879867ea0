#include "bridge/ProcessorArchitecture.h"

#include "base/Text.h"

#include <cstdio>

namespace macOSSystem {
namespace {

struct Family {
  std::uint64_t mask;
  const char* displayName;
  const char* shortName64;
  const char* shortName32;
};

// Tested in this order, each by its mask on the whole type value.
constexpr Family kFamilies[] = {
    {7, "Intel", "x86_64", "i386"},
    {18, "PowerPC", "PPC64", "PPC"},
    {12, "Apple Silicon", "arm64", "arm"},
};

const Family* familyOf(std::uint64_t cpuType) {
  for (const Family& family : kFamilies) {
    if ((cpuType & family.mask) == family.mask) return &family;
  }
  return nullptr;
}

bool is64Bit(std::uint64_t cpuType) { return (cpuType & kCPUArchABI64) == kCPUArchABI64; }

std::string upperHex(std::uint64_t value) { return base::hexText(value, base::LetterCase::Upper); }

}  // namespace

std::string architectureDisplayName(std::uint64_t cpuType) {
  const Family* family = familyOf(cpuType);
  std::string name = family != nullptr ? family->displayName : "Unknown " + upperHex(cpuType);
  return name + " " + (is64Bit(cpuType) ? "64" : "32") + "-Bit";
}

std::string architectureShortName(std::uint64_t cpuType) {
  const Family* family = familyOf(cpuType);
  if (family != nullptr) return is64Bit(cpuType) ? family->shortName64 : family->shortName32;
  // The misspelling is part of the vocabulary the update feed matches against.
  return "unkown " + upperHex(cpuType) + (is64Bit(cpuType) ? "_64" : "_32");
}

}  // namespace macOSSystem
