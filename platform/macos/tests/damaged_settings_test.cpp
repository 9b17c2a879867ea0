// A settings file that no longer reads as settings is kept aside under a name
// with the time, and what could be read of it is carried over.
#include "macos/DamagedSettings.h"

#include "IsolatedSettings.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/String.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kDomain = "com.tarnwick.skelby";
constexpr std::time_t kNoon = 1797163200;  // 2026-12-13 12:00:00 UTC

const std::string kSound = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>fakeNotch.screenIndex</key>
    <integer>1</integer>
    <key>fakeNotch.calibration</key>
    <dict>
        <key>width</key>
        <real>600</real>
    </dict>
    <key>fakeNotch.widthInMM</key>
    <real>40</real>
</dict>
</plist>
)";

using skelby::test::contentOf;
const std::string kHead = kSound.substr(0, kSound.find("<key>"));
const std::string kTail = "</dict>\n</plist>\n";

// A settings file of `count` settings, "fakeNotch.screenIndex" first.
std::string manySettings(std::size_t count, const std::string& last = "") {
  std::string text = kHead + "<key>fakeNotch.screenIndex</key>\n<integer>1</integer>\n";
  for (std::size_t i = 1; i < count; ++i) {
    text += "<key>setting" + std::to_string(i) + "</key>\n<integer>" + std::to_string(i) + "</integer>\n";
  }
  return text + last;
}

std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Bytes of every value in turn: GNUstep's parser raised on these.
std::string everyByte(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
  return bytes;
}

TEST(damaged_settings, a_damaged_file_is_kept_aside_with_the_time_and_its_readable_settings_carried_over) {
  const struct {
    const char* what;
    std::string text;
    bool repaired;
    std::size_t carriedOver;
    bool tooLarge = false;
  } cases[] = {
      {"sound", kSound, false, 0},
      {"cut inside the last entry", kSound.substr(0, kSound.find("<real>40")), true, 2},
      {"cut inside the nested dictionary", kSound.substr(0, kSound.find("<real>600")), true, 1},
      {"a list, not a dictionary", "(1, 2, 3)", true, 0},
      {"binary garbage", std::string("\x00\xff\x13\x37garbage\x01", 12), true, 0},
      {"empty", "", true, 0},
      {"4 KB of bytes 0 to 255", everyByte(4096), true, 0},
      {"a list in a list 1,000,000 deep", std::string(1000000, '(') + std::string(1000000, ')'), true, 0},
      {"a dictionary in a dictionary 100,000 deep", kHead + repeated("<key>a</key><dict>", 100000) +
                                                        repeated("</dict>", 100000) + kTail, true, 0},
      {"sound, with brackets in its texts", manySettings(2, "<key>text</key>\n<string>" + repeated("((&lt;dict&gt;{", 1000) +
                                                        "</string>\n" + kTail), false, 0},
      {"garbage after a valid start", kSound.substr(0, kSound.find("<key>fakeNotch.widthInMM")) + everyByte(4096), true, 2},
      {"cut inside a nested dictionary of 1 MB",
       manySettings(3, "<key>nested</key>\n<dict>\n") +
           manySettings(40000).substr(kHead.size()),
       true, 3},
      {"garbled in the middle of 20,000 settings",
       manySettings(12345, "<key>garbled</key>\n<integer>1</intger>\n") + manySettings(7655).substr(kHead.size()) + kTail,
       true, 12345},
      {"sound, with a text of 5 MiB", manySettings(2, "<key>long</key>\n<string>" + std::string(5 << 20, 'x') +
                                                     "</string>\n" + kTail),
       false, 0},
      {"sound, with 100,000 settings", manySettings(100000, kTail), false, 0},
      {"larger than any settings file", kSound + std::string((8 << 20) + 1, ' '), true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = skelby::test::testRoot() / "repair";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string(kDomain) + ".plist");
    std::ofstream(file, std::ios::binary) << c.text;

    const auto repair = macos::repairDamagedSettingsFile(folder, kDomain, kNoon);
    ASSERT_EQ(repair.has_value(), c.repaired);
    if (!repair) {
      EXPECT_EQ(contentOf(file), c.text) << "a sound file is left alone";
      continue;
    }
    EXPECT_EQ(repair->kept, folder / "com.tarnwick.skelby.damaged-20261213-120000.plist");
    EXPECT_EQ(contentOf(repair->kept), c.text) << "the damaged file is kept as it was";
    EXPECT_EQ(repair->carriedOver, c.carriedOver);
    EXPECT_EQ(repair->tooLarge, c.tooLarge);
    EXPECT_EQ(std::filesystem::exists(file), c.carriedOver > 0);
    if (c.carriedOver > 0) {
      objc::AutoreleasePool pool;
      const ns::Dictionary carried = ns::PropertyList::dictionaryFrom(contentOf(file));
      ASSERT_TRUE(carried);
      EXPECT_EQ(carried.count(), c.carriedOver);
      EXPECT_TRUE(carried.objectForKey("fakeNotch.screenIndex") != nil);
    }
    EXPECT_NE(macos::settingsRepairText(*repair).find(repair->kept.string()), std::string::npos);
    EXPECT_EQ(macos::settingsRepairText(*repair).find("larger than") != std::string::npos, c.tooLarge);
  }
}

TEST(damaged_settings, no_file_is_nothing_to_repair) {
  EXPECT_FALSE(macos::repairDamagedSettingsFile(skelby::test::testRoot() / "nowhere", kDomain, kNoon).has_value());
}

}  // namespace
