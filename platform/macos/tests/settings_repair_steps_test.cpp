// A repair of a damaged settings file that the process's end cuts short, at
// any of its steps, loses nothing: the settings file's name holds the damaged
// file or the repaired one, and the next launch finds every setting the
// repair was writing, with the damaged file kept once. A write cut short
// takes the place of a missing or damaged settings file, and of nothing else.
// The damaged file is kept by a second name, by a copy where the disk has
// none, and never over another kept file.
#include "macos/DamagedSettings.h"
#include "macos/SettingsFileOnDisk.h"
#include "macos/SettingsFolderLock.h"
#include "macos/SettingsRepairSteps.h"
#include "macos/UserDefaultsPersistence.h"

#include "AnotherCopyHoldingTheLock.h"
#include "FileContents.h"
#include "FileTime.h"
#include "IsolatedSettings.h"
#include "objc/Ref.h"
#include "objc/ns/Number.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using macos::RepairStep;
using skelby::test::contentOf;

constexpr const char* kSettingsDomain = "com.tarnwick.skelby";
constexpr std::time_t kRepairNoon = 1797163200;  // 2026-12-13 12:00:00 UTC
constexpr std::time_t kNextLaunch = kRepairNoon + 60;

const std::string kPlistHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
)";
const std::string kPlistTail = "</dict>\n</plist>\n";

// A settings file of `count` settings, whole unless `cut`, in which case
// it ends inside its last one.
std::string settingsText(std::size_t count, bool cut = false) {
  std::string text = kPlistHead;
  for (std::size_t i = 0; i < count; ++i) {
    text += "<key>setting" + std::to_string(i) + "</key>\n<integer>" + std::to_string(i) + "</integer>\n";
  }
  return cut ? text + "<key>setting" + std::to_string(count) + "</key>\n<inte" : text + kPlistTail;
}

// The text of `count` settings all holding `value`, as a whole file or cut
// short by its last `cut` bytes.
std::string settingsOfValue(std::size_t count, int value, std::size_t cut = 0) {
  std::string text = kPlistHead;
  for (std::size_t i = 0; i < count; ++i) {
    text += "<key>setting" + std::to_string(i) + "</key>\n<integer>" + std::to_string(value) + "</integer>\n";
  }
  text += kPlistTail;
  return text.substr(0, text.size() - cut);
}

std::string garbage(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + 11) % 256);
  return bytes;
}

fs::path freshFolder(const std::string& name) {
  const fs::path folder = skelby::test::testRoot() / "repair-steps" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}
fs::path settingsFileIn(const fs::path& folder) { return folder / (std::string(kSettingsDomain) + ".plist"); }

// How many settings `file` holds; none when it is missing or does not read.
std::optional<std::size_t> settingsCountIn(const fs::path& file) {
  if (!fs::exists(file)) return std::nullopt;
  objc::AutoreleasePool pool;
  const ns::Dictionary settings = ns::PropertyList::dictionaryFrom(contentOf(file));
  if (!settings) return std::nullopt;
  return settings.count();
}

std::vector<fs::path> keptIn(const fs::path& folder) {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(std::string(kSettingsDomain) + ".damaged-")) kept.push_back(entry.path());
  }
  return kept;
}

std::vector<std::string> unfinishedWritesIn(const fs::path& folder) {
  std::vector<std::string> writes;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(std::string(kSettingsDomain) + ".plist") && name != std::string(kSettingsDomain) + ".plist") {
      writes.push_back(name);
    }
  }
  return writes;
}

// Runs `repair` in a child process that is killed, as by a crash or a
// power cut, as soon as the repair reaches `step`. Whether it was killed
// there (and not ended otherwise).
bool killedAt(RepairStep step, const std::function<macos::SettingsRecovery(const macos::RepairHooks&)>& repair) {
  const pid_t child = fork();
  if (child == 0) {
    (void)repair({.reached = [step](RepairStep reached) {
      if (reached == step) ::kill(::getpid(), SIGKILL);
    }});
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What the launch does with the settings file before the first write, in
// its order, as though every unfinished write were long stale (or, given
// `unchanged`, clearing those that surely have not changed for as long).
macos::SettingsRecovery nextLaunch(const fs::path& folder, std::vector<std::string>& lines,
                                   std::chrono::seconds unchanged = std::chrono::seconds(0)) {
  const auto log = [&lines](const std::string& line) { lines.push_back(line); };
  macos::SettingsRecovery recovery = macos::setAsideSettingsFileBeyondParsing(folder, kSettingsDomain, kNextLaunch);
  if (recovery) recovery = macos::finishCutShortSettingsWrite(folder, kSettingsDomain, kNextLaunch, *recovery, log);
  macos::clearStaleSettingsWrites(folder, unchanged);
  if (recovery && !*recovery) recovery = macos::repairDamagedSettingsFile(folder, kSettingsDomain, kNextLaunch);
  return recovery;
}

TEST(settings_repair_steps, a_repair_killed_at_any_step_leaves_a_whole_file_and_the_next_launch_finds_every_setting) {
  const objc::Ref held = [] {
    objc::AutoreleasePool pool;
    return objc::Ref::retain(ns::PropertyList::dictionaryFrom(settingsText(13)).get());
  }();
  const objc::Ref noneHeld = objc::Ref::retain(ns::MutableDictionary::make().get());
  const std::string tooLarge = settingsText(2, true) + std::string((8 << 20) + 1, ' ');
  const struct {
    const char* what;
    std::string damaged;
    std::function<macos::SettingsRecovery(const fs::path& folder, const macos::RepairHooks&)> repair;
    std::vector<RepairStep> steps;  // those this repair takes
    std::size_t settingsAfter;      // in the repaired file; 0: there is none
  } cases[] = {
      {"damaged while running, 13 settings held", garbage(3000),
       [&](const fs::path& folder, const macos::RepairHooks& hooks) {
         return macos::keepDamagedSettingsFileAside(folder, kSettingsDomain, kRepairNoon, ns::Dictionary(held.get()), hooks).recovery;
       },
       {RepairStep::RepairedWritten, RepairStep::DamagedKept, RepairStep::RepairedInPlace}, 13},
      {"larger than any settings file while running, 13 settings held", tooLarge,
       [&](const fs::path& folder, const macos::RepairHooks& hooks) {
         return macos::keepDamagedSettingsFileAside(folder, kSettingsDomain, kRepairNoon, ns::Dictionary(held.get()), hooks).recovery;
       },
       {RepairStep::RepairedWritten, RepairStep::DamagedKept, RepairStep::RepairedInPlace}, 13},
      {"damaged while running, no setting held", garbage(3000),
       [&](const fs::path& folder, const macos::RepairHooks& hooks) {
         return macos::keepDamagedSettingsFileAside(folder, kSettingsDomain, kRepairNoon, ns::Dictionary(noneHeld.get()), hooks).recovery;
       },
       {RepairStep::DamagedKept, RepairStep::RepairedInPlace}, 0},
      {"cut short, found at launch with 5 settings readable", settingsText(5, true),
       [](const fs::path& folder, const macos::RepairHooks& hooks) {
         return macos::repairDamagedSettingsFile(folder, kSettingsDomain, kRepairNoon, hooks);
       },
       {RepairStep::RepairedWritten, RepairStep::DamagedKept, RepairStep::RepairedInPlace}, 5},
      {"larger than any settings file, found at launch", tooLarge,
       [](const fs::path& folder, const macos::RepairHooks& hooks) {
         return macos::setAsideSettingsFileBeyondParsing(folder, kSettingsDomain, kRepairNoon, hooks);
       },
       {RepairStep::DamagedKept, RepairStep::RepairedInPlace}, 0},
  };
  for (const auto& c : cases) {
    for (const RepairStep step : c.steps) {
      SCOPED_TRACE(std::string(c.what) + ", killed at step " + std::to_string(static_cast<int>(step)));
      const fs::path folder = freshFolder("killed");
      const fs::path file = settingsFileIn(folder);
      std::ofstream(file, std::ios::binary) << c.damaged;

      ASSERT_TRUE(killedAt(step, [&](const macos::RepairHooks& hooks) { return c.repair(folder, hooks); }))
          << "the repair never reached that step";
      // Under its name: the damaged file until the repaired one replaces it.
      if (step != RepairStep::RepairedInPlace) {
        EXPECT_EQ(contentOf(file), c.damaged);
      } else if (c.settingsAfter > 0) {
        EXPECT_EQ(settingsCountIn(file), c.settingsAfter);
      } else {
        EXPECT_FALSE(fs::exists(file));
      }

      std::vector<std::string> lines;
      const macos::SettingsRecovery recovery = nextLaunch(folder, lines);
      ASSERT_TRUE(recovery) << recovery.error().text();
      if (c.settingsAfter > 0) {
        EXPECT_EQ(settingsCountIn(file), c.settingsAfter) << "every setting the repair was writing";
      } else {
        EXPECT_FALSE(fs::exists(file));
      }
      const std::vector<fs::path> kept = keptIn(folder);
      ASSERT_EQ(kept.size(), 1u) << "kept once";
      EXPECT_EQ(contentOf(kept.front()), c.damaged);
      EXPECT_EQ(unfinishedWritesIn(folder), std::vector<std::string>());
      // A repair that did not end is told at the next launch; the user never
      // saw the box of the one that was killed.
      EXPECT_EQ(recovery->has_value(), step != RepairStep::RepairedInPlace);
      if (*recovery) {
        EXPECT_EQ((*recovery)->kept, kept.front());
      }
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
  }
}

// A copy that could not wait for the settings folder's lock keeps a file
// larger than any settings file aside, as GNUstep must not read it, while
// the copy that holds the lock is stopped in the middle of doing the same:
// the stopped one, resumed, found the file gone and left the settings alone
// for its whole run. Both end with the file kept once and none in its place.
TEST(settings_repair_steps, two_copies_keeping_one_large_file_aside_at_once_keep_it_once) {
  const fs::path folder = freshFolder("large-twice");
  const fs::path file = settingsFileIn(folder);
  const std::string tooLarge = settingsText(2, true) + std::string((8 << 20) + 1, ' ');
  std::ofstream(file, std::ios::binary) << tooLarge;
  std::optional<macos::SettingsRecovery> other;
  const macos::SettingsRecovery first =
      macos::setAsideSettingsFileBeyondParsing(folder, kSettingsDomain, kRepairNoon, {.reached = [&](RepairStep step) {
        if (step == RepairStep::DamagedKept && !other) other = macos::setAsideSettingsFileBeyondParsing(folder, kSettingsDomain, kRepairNoon);
      }});
  ASSERT_TRUE(first && first->has_value()) << (first ? "nothing set aside" : first.error().text());
  ASSERT_TRUE(other && *other && (*other)->has_value());
  EXPECT_EQ((*first)->kept, (**other)->kept);
  ASSERT_EQ(keptIn(folder).size(), 1u);
  EXPECT_EQ(contentOf(keptIn(folder).front()), tooLarge);
  EXPECT_FALSE(fs::exists(file));
}

TEST(settings_repair_steps, a_write_cut_short_takes_the_place_of_a_missing_or_damaged_settings_file_only) {
  // What stands in the settings file's place; one larger than any settings
  // file the launch has kept aside already, before GNUstep read the settings.
  enum class InPlace { Nothing, Sound, Damaged, TooLarge, Folder };
  struct Write {
    std::string name;
    std::string text;
    int minutesOld;
  };
  const std::string whole = settingsText(13);
  const std::string cutShort = "the 13 settings of a write that was cut short are in its place. ";
  const struct {
    const char* what;
    InPlace inPlace;
    std::vector<Write> writes;
    std::optional<std::string> used;  // the write that takes the file's place
    std::optional<std::string> told;  // the start of the box's text
  } cases[] = {
      {"no file, a whole write", InPlace::Nothing, {{"plistAb3dE9", whole, 5}}, "plistAb3dE9", std::nullopt},
      {"no file, a write of a moment ago", InPlace::Nothing, {{"plistAb3dE9", whole, 0}}, "plistAb3dE9", std::nullopt},
      {"a damaged file, a whole write", InPlace::Damaged, {{"plistAb3dE9", whole, 5}}, "plistAb3dE9",
       "It does not read as settings; " + cutShort},
      {"a file larger than any settings file, a whole write", InPlace::TooLarge, {{"plistAb3dE9", whole, 5}},
       "plistAb3dE9", "It is larger than 8 MiB, far more than settings take, and was not read; " + cutShort},
      {"no file, two whole writes", InPlace::Nothing,
       {{"plistOld111", settingsText(3), 9}, {"plistNew222", whole, 5}}, "plistNew222", std::nullopt},
      // Two writes within one tick of the clock bear one time: what they
      // hold chooses, never their names nor the order the folder lists them in.
      {"no file, two whole writes of one time, the first by name holding the other", InPlace::Nothing,
       {{"plistAaa111", whole, 5}, {"plistZzz222", settingsText(3), 5}}, "plistAaa111", std::nullopt},
      {"no file, two whole writes of one time, the last by name holding the other", InPlace::Nothing,
       {{"plistAaa111", settingsText(3), 5}, {"plistZzz222", whole, 5}}, "plistZzz222", std::nullopt},
      {"no file, two whole writes of one time, neither holding the other", InPlace::Nothing,
       {{"plistAaa111", whole, 5}, {"plistZzz222", settingsOfValue(3, 7), 5}}, "plistAaa111", std::nullopt},
      {"no file, the newest write cut, an older one whole", InPlace::Nothing,
       {{"plistOld111", whole, 9}, {"plistNew222", settingsText(20, true), 5}}, "plistOld111", std::nullopt},
      {"no file, only a cut write", InPlace::Nothing, {{"plistAb3dE9", settingsText(13, true), 5}}, std::nullopt,
       std::nullopt},
      {"a sound file, a whole write", InPlace::Sound, {{"plistAb3dE9", whole, 5}}, std::nullopt, std::nullopt},
      {"a folder in its place, a whole write", InPlace::Folder, {{"plistAb3dE9", whole, 5}}, std::nullopt,
       std::nullopt},
      {"no file, a whole write of another domain", InPlace::Nothing, {{"other.domain.plistAb3dE9", whole, 5}},
       std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    skelby::test::forgetStoredSettings();
    const fs::path folder = freshFolder("cut-short");
    const fs::path file = settingsFileIn(folder);
    std::string damaged = garbage(3000);
    if (c.inPlace == InPlace::TooLarge) damaged = settingsText(2) + std::string((8 << 20) + 1, ' ');
    if (c.inPlace == InPlace::Sound) std::ofstream(file) << settingsText(2);
    if (c.inPlace == InPlace::Damaged || c.inPlace == InPlace::TooLarge) std::ofstream(file, std::ios::binary) << damaged;
    if (c.inPlace == InPlace::Folder) fs::create_directory(file);
    for (const Write& write : c.writes) {
      const fs::path path = folder / (write.name.starts_with("plist") ? std::string(kSettingsDomain) + "." + write.name : write.name);
      std::ofstream(path) << write.text;
      ASSERT_TRUE(skelby::test::setFileTime(path, kRepairNoon - 60 * write.minutesOld));
    }
    const std::string before = contentOf(file);
    const auto entriesBefore = std::distance(fs::directory_iterator(folder), fs::directory_iterator());

    const macos::SettingsRecovery setAside = macos::setAsideSettingsFileBeyondParsing(folder, kSettingsDomain, kRepairNoon);
    ASSERT_TRUE(setAside) << setAside.error().text();
    EXPECT_EQ(setAside->has_value(), c.inPlace == InPlace::TooLarge);
    std::vector<std::string> lines;
    const macos::SettingsRecovery recovery = macos::finishCutShortSettingsWrite(
        folder, kSettingsDomain, kRepairNoon, *setAside, [&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(recovery) << recovery.error().text();
    EXPECT_EQ(recovery->has_value(), c.told.has_value());
    objc::AutoreleasePool pool;
    const ns::Dictionary held = ns::UserDefaults::standard().persistentDomain(kSettingsDomain);
    if (!c.used) {
      EXPECT_EQ(contentOf(file), before) << "left as it was";
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), entriesBefore)
          << "every write stays where it is";
      EXPECT_TRUE(lines.empty());
      EXPECT_FALSE(held && held.count() > 0);
      continue;
    }
    const auto used = std::find_if(c.writes.begin(), c.writes.end(), [&](const Write& w) { return w.name == *c.used; });
    EXPECT_EQ(contentOf(file), used->text);
    EXPECT_EQ(unfinishedWritesIn(folder).size(), c.writes.size() - 1) << "the write used is the file now";
    ASSERT_TRUE(held);
    EXPECT_EQ(held.count(), ns::PropertyList::dictionaryFrom(used->text).count()) << "the program holds them";
    if (c.told) {
      const macos::SettingsRepair& repair = **recovery;
      EXPECT_EQ(contentOf(repair.kept), damaged) << "the damaged file is kept aside";
      EXPECT_EQ(repair.carriedOver, 13u);
      EXPECT_EQ(macos::settingsRepairText(repair), *c.told + "A copy of it is kept as \"" + repair.kept.string() + "\".");
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines.front(), "The settings file \"" + file.string() + "\" was missing; the " +
                                   std::to_string(held.count()) + " settings of a write that was cut short are put in its place");
    }
  }
  skelby::test::forgetStoredSettings();
}

// A kill left the only whole copy of the settings in a write while no sound
// settings file stands in its place: however old, it is not removed as a
// stale write. Beside a sound file it is.
TEST(settings_repair_steps, a_stale_write_that_holds_the_only_whole_settings_is_never_removed) {
  const struct {
    const char* what;
    std::function<void(const fs::path& file)> inPlace;
    bool removed;
  } cases[] = {
      {"a sound settings file", [](const fs::path& f) { std::ofstream(f) << settingsText(2); }, true},
      {"no settings file", [](const fs::path&) {}, false},
      {"a damaged settings file", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << garbage(300); }, false},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = freshFolder("stale");
    c.inPlace(settingsFileIn(folder));
    const fs::path whole = folder / (std::string(kSettingsDomain) + ".plistAb3dE9");
    const fs::path cut = folder / (std::string(kSettingsDomain) + ".plistCu7Cu7");
    std::ofstream(whole) << settingsText(13);
    std::ofstream(cut) << settingsText(13, true);
    for (const fs::path& write : {whole, cut}) {
      fs::last_write_time(write, fs::last_write_time(write) - std::chrono::minutes(5));
    }

    macos::clearStaleSettingsWrites(folder);
    EXPECT_EQ(fs::exists(whole), !c.removed);
    EXPECT_FALSE(fs::exists(cut)) << "a cut write holds nothing to keep";
  }
}

// A clock set ahead once leaves a write of the settings stamped in the
// future. Beside a sound file it stayed, as never old enough, and won over
// the newer settings once the file was damaged. Now its time tells nothing:
// it is cleared as any leftover, and never put over settings that read.
TEST(settings_repair_steps, a_leftover_write_stamped_ahead_of_the_clock_never_beats_newer_settings) {
  constexpr int kOld = 1, kNew = 2;
  const std::time_t tomorrow = std::time(nullptr) + 24 * 60 * 60;
  const struct {
    const char* what;
    bool soundFirst;  // the leftover stands beside a sound file for a launch first
  } cases[] = {
      {"beside a sound file, which is damaged later", true},
      {"beside a damaged file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    skelby::test::forgetStoredSettings();
    const fs::path folder = freshFolder("write-ahead");
    const fs::path file = settingsFileIn(folder);
    const fs::path write = folder / (std::string(kSettingsDomain) + ".plistAb12Cd");
    const std::string sound = settingsOfValue(12, kNew);
    std::ofstream(file, std::ios::binary) << sound;
    std::ofstream(write) << settingsOfValue(12, kOld);
    ASSERT_TRUE(skelby::test::setFileTime(write, tomorrow));
    std::vector<std::string> lines;
    if (c.soundFirst) {
      const macos::SettingsRecovery recovery = nextLaunch(folder, lines, std::chrono::seconds(10));
      ASSERT_TRUE(recovery && !recovery->has_value());
      EXPECT_FALSE(fs::exists(write)) << "cleared as a leftover";
    }
    // Cut at 80 %: the first settings read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << sound.substr(0, sound.size() * 4 / 5);

    const macos::SettingsRecovery recovery = nextLaunch(folder, lines, std::chrono::seconds(10));
    ASSERT_TRUE(recovery && recovery->has_value()) << (recovery ? "nothing repaired" : recovery.error().text());
    objc::AutoreleasePool pool;
    const ns::Dictionary stored = ns::PropertyList::dictionaryFrom(contentOf(file));
    ASSERT_TRUE(stored) << "a sound file in its place";
    EXPECT_GT(stored.count(), 0u);
    for (std::size_t i = 0; i < stored.count(); ++i) {
      const id value = stored.objectForKey("setting" + std::to_string(i));
      ASSERT_TRUE(value != nullptr) << i;
      EXPECT_EQ(ns::Number(value).integerValue(), kNew) << "setting" << i;
    }
  }
  skelby::test::forgetStoredSettings();
}

TEST(settings_repair_steps, the_damaged_file_is_kept_by_a_second_name_or_a_copy_and_never_over_another_kept_file) {
  const struct {
    const char* what;
    int linkRefused;        // the error a link meets; 0: none
    bool keptTakenBefore;   // another damaged file was kept in the same second
    bool secondName;        // kept as a second name of the same file, not a copy
    std::string keptAs;     // the kept name's end
  } cases[] = {
      {"a disk with second names", 0, false, true, "120000.plist"},
      {"a disk without them", EPERM, false, false, "120000.plist"},
      {"a disk that does not support them", EOPNOTSUPP, false, false, "120000.plist"},
      {"a name of the same second taken", 0, true, true, "120000-2.plist"},
      {"a name of the same second taken, a disk without second names", EPERM, true, false, "120000-2.plist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = freshFolder("kept");
    const fs::path file = settingsFileIn(folder);
    const std::string damaged = garbage(3000);
    std::ofstream(file, std::ios::binary) << damaged;
    const fs::path taken = folder / (std::string(kSettingsDomain) + ".damaged-20261213-120000.plist");
    if (c.keptTakenBefore) std::ofstream(taken) << "an earlier damaged file";
    struct stat original {};
    ASSERT_EQ(::stat(file.c_str(), &original), 0);
    macos::RepairHooks hooks;
    if (c.linkRefused != 0) {
      hooks.link = [&c](const fs::path&, const fs::path&) { return c.linkRefused; };
    }

    const base::Result<fs::path> kept = macos::giveWayToRepair(file, kSettingsDomain, kRepairNoon, settingsText(13), hooks);
    ASSERT_TRUE(kept) << kept.error().text();
    EXPECT_TRUE(kept->filename().string().ends_with(c.keptAs)) << *kept;
    EXPECT_EQ(contentOf(*kept), damaged);
    struct stat facts {};
    ASSERT_EQ(::stat(kept->c_str(), &facts), 0);
    EXPECT_EQ(facts.st_ino == original.st_ino, c.secondName);
    EXPECT_EQ(settingsCountIn(file), 13u);
    if (c.keptTakenBefore) {
      EXPECT_EQ(contentOf(taken), "an earlier damaged file");
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_TRUE(entry.path().extension() == ".plist") << "nothing half made is left: " << entry.path();
    }
  }
}

}  // namespace

// A kill leaves a whole write of old settings; a launch within the clearing's
// wait keeps it beside the sound file, which is written with newer settings
// since; then the file is cut short. The old write took the file's place, and
// every newer setting still readable in the cut file was lost. An older write
// is kept aside instead, and the file's own settings read; a write stamped
// later than the damage, one that holds every setting that can be read with
// its value (as a repair's own write does), or one beside a file from which
// nothing can be read, is used. Two writes within one tick of the clock bear
// the same time: equal times tell nothing of the order.
TEST(settings_repair_steps, an_older_write_cut_short_never_takes_the_place_of_newer_settings) {
  constexpr int kOld = 1, kNew = 2;
  // Cut by 40 bytes, the last of its twelve settings does not read.
  const std::string cutNew = settingsOfValue(12, kNew, 40);
  // As a clock set ahead once stamps a file: its time tells no order.
  const std::time_t tomorrow = std::time(nullptr) + 24 * 60 * 60;
  const int tomorrowAfterNoon = static_cast<int>(tomorrow - kRepairNoon);
  const struct {
    const char* what;
    std::string damaged;
    std::string write;
    int writeSecondsAfterDamage;  // negative: the write is older
    int valueFound;               // of setting0 once the launch is done
    std::size_t settingsFound;
    bool writeKeptAside;
    std::time_t damagedAt = kRepairNoon;
  } cases[] = {
      {"a write of older values stamped tomorrow", cutNew, settingsOfValue(12, kOld), tomorrowAfterNoon, kNew, 11,
       true},
      {"a damaged file stamped tomorrow, beside a write of other values", cutNew, settingsOfValue(12, kOld),
       -tomorrowAfterNoon, kNew, 11, true, tomorrow},
      {"a damaged file stamped tomorrow, beside a write of every readable setting", cutNew,
       settingsOfValue(12, kNew), -tomorrowAfterNoon, kNew, 12, false, tomorrow},
      {"a write of older values a second before the cut", cutNew, settingsOfValue(12, kOld), -1, kNew, 11, true},
      {"a write of older values in the second of the cut", cutNew, settingsOfValue(12, kOld), 0, kNew, 11, true},
      {"a write of other values a second after the cut", cutNew, settingsOfValue(12, kOld), 1, kOld, 12, false},
      {"a write of every readable setting in the second of the cut", cutNew, settingsOfValue(12, kNew), 0, kNew, 12,
       false},
      {"a write of every readable setting a second before the cut", cutNew, settingsOfValue(12, kNew), -1, kNew, 12,
       false},
      {"a write of older values beside a file from which nothing reads", garbage(3000), settingsOfValue(12, kOld), -1,
       kOld, 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    skelby::test::forgetStoredSettings();
    const fs::path folder = freshFolder("older-write");
    const fs::path file = settingsFileIn(folder);
    const fs::path write = folder / (std::string(kSettingsDomain) + ".plistOld123");
    std::ofstream(file, std::ios::binary) << c.damaged;
    std::ofstream(write) << c.write;
    ASSERT_TRUE(skelby::test::setFileTime(file, c.damagedAt));
    ASSERT_TRUE(skelby::test::setFileTime(write, c.damagedAt + c.writeSecondsAfterDamage));

    std::vector<std::string> lines;
    const macos::SettingsRecovery recovery = nextLaunch(folder, lines);
    ASSERT_TRUE(recovery && recovery->has_value()) << (recovery ? "nothing repaired" : recovery.error().text());
    objc::AutoreleasePool pool;
    const ns::Dictionary held = ns::UserDefaults::standard().persistentDomain(kSettingsDomain);
    ASSERT_TRUE(held);
    EXPECT_EQ(ns::Number(held.objectForKey("setting0")).integerValue(), c.valueFound);
    const ns::Dictionary stored = ns::PropertyList::dictionaryFrom(contentOf(file));
    ASSERT_TRUE(stored) << "a sound file in its place";
    EXPECT_EQ(ns::Number(stored.objectForKey("setting0")).integerValue(), c.valueFound);
    EXPECT_EQ(stored.count(), c.settingsFound);
    EXPECT_TRUE(unfinishedWritesIn(folder).empty());
    ASSERT_EQ(keptIn(folder).size(), 1u);
    EXPECT_EQ(contentOf(keptIn(folder).front()), c.damaged) << "the damaged file is kept aside";
    std::vector<fs::path> olderWrites;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with(std::string(kSettingsDomain) + ".older-write-")) {
        olderWrites.push_back(entry.path());
      }
    }
    ASSERT_EQ(olderWrites.size(), c.writeKeptAside ? 1u : 0u);
    if (c.writeKeptAside) {
      EXPECT_EQ(contentOf(olderWrites.front()), c.write) << "the older write is kept, whole";
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines.front().find("is kept as \"" + olderWrites.front().string() + "\""), std::string::npos)
          << lines.front();
    } else {
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
  }
  skelby::test::forgetStoredSettings();
}

// A launch that cannot take the settings folder's lock starts on what the
// repair would keep, and writes nothing: the same choice of a write cut
// short or of what can be read of the damaged file.
TEST(settings_repair_steps, a_launch_without_the_lock_starts_on_what_the_repair_would_keep_and_writes_nothing) {
  constexpr int kOld = 1, kNew = 2;
  const std::string cutNew = settingsOfValue(12, kNew, 40);  // eleven settings read
  const struct {
    const char* what;
    std::optional<std::string> inPlace;  // none: no settings file
    std::optional<std::string> write;    // a whole write that was cut short
    int writeSecondsAfterFile;
    std::optional<std::size_t> count;  // none: nothing to start on (GNUstep reads the file)
    int value;                         // of setting0
    bool fromCutShortWrite;
  } cases[] = {
      {"a sound file", settingsOfValue(12, kNew), std::nullopt, 0, std::nullopt, 0, false},
      {"no file", std::nullopt, std::nullopt, 0, std::nullopt, 0, false},
      {"no file, a whole write", std::nullopt, settingsOfValue(12, kOld), 0, 12, kOld, true},
      {"a cut file", cutNew, std::nullopt, 0, 11, kNew, false},
      {"a file of garbage", garbage(3000), std::nullopt, 0, 0, 0, false},
      {"a cut file, a write of other values a second after", cutNew, settingsOfValue(12, kOld), 1, 12, kOld, true},
      {"a cut file, a write of other values in its second", cutNew, settingsOfValue(12, kOld), 0, 11, kNew, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = freshFolder("without-lock");
    const fs::path file = settingsFileIn(folder);
    if (c.inPlace) {
      std::ofstream(file, std::ios::binary) << *c.inPlace;
      ASSERT_TRUE(skelby::test::setFileTime(file, kRepairNoon));
    }
    const fs::path write = folder / (std::string(kSettingsDomain) + ".plistAb3dE9");
    if (c.write) {
      std::ofstream(write) << *c.write;
      ASSERT_TRUE(skelby::test::setFileTime(write, kRepairNoon + c.writeSecondsAfterFile));
    }
    const auto entriesBefore = std::distance(fs::directory_iterator(folder), fs::directory_iterator());

    const std::optional<macos::SettingsToStartOn> start = macos::settingsToStartOnWithoutRepair(folder, kSettingsDomain);
    ASSERT_EQ(start.has_value(), c.count.has_value());
    if (start) {
      objc::AutoreleasePool pool;
      const ns::Dictionary settings(start->settings.get());
      EXPECT_EQ(settings.count(), *c.count);
      if (*c.count > 0) {
        EXPECT_EQ(ns::Number(settings.objectForKey("setting0")).integerValue(), c.value);
      }
      EXPECT_EQ(start->fromCutShortWrite, c.fromCutShortWrite);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), entriesBefore);
    EXPECT_EQ(contentOf(file), c.inPlace.value_or("")) << "left as it is";
    EXPECT_EQ(contentOf(write), c.write.value_or("")) << "left as it is";
  }
}

// Each damage keeps one whole file beside the settings: only the newest few
// stay, and those removed are told with the repair.
TEST(settings_repair_steps, only_the_newest_kept_copies_stay_beside_the_settings) {
  const fs::path folder = freshFolder("kept-copies");
  const fs::path file = settingsFileIn(folder);
  std::vector<fs::path> keptInOrder;
  std::vector<fs::path> removed;
  objc::AutoreleasePool pool;
  const objc::Ref held = objc::Ref::retain(ns::PropertyList::dictionaryFrom(settingsText(3)).get());
  // Eight damages, two of them in one second (named "-2"), the last of them
  // in the same second as the others (sorted by number, not by name).
  const std::time_t times[] = {kRepairNoon, kRepairNoon + 1, kRepairNoon + 2, kRepairNoon + 2, kRepairNoon + 3, kRepairNoon + 4, kRepairNoon + 5, kRepairNoon + 5};
  for (std::size_t i = 0; i < std::size(times); ++i) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage(100 + i);
    const macos::SettingsRecovery recovery =
        macos::keepDamagedSettingsFileAside(folder, kSettingsDomain, times[i], ns::Dictionary(held.get())).recovery;
    ASSERT_TRUE(recovery && recovery->has_value());
    keptInOrder.push_back((*recovery)->kept);
    removed.insert(removed.end(), (*recovery)->removedCopies.begin(), (*recovery)->removedCopies.end());
  }
  std::vector<fs::path> kept = keptIn(folder);
  std::sort(kept.begin(), kept.end());
  std::vector<fs::path> newest(keptInOrder.end() - macos::kKeptSettingsCopies, keptInOrder.end());
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(kept, newest);
  EXPECT_EQ(removed, std::vector<fs::path>(keptInOrder.begin(), keptInOrder.begin() + 3)) << "oldest first, each once";
  EXPECT_EQ(contentOf(keptInOrder.back()), garbage(107));
}

// The launch looks at the settings file under the settings folder's lock: a
// second copy waits for the first to let go, but never longer than the bound
// (the first may be stopped or hang holding it), nor once it is asked to
// quit. Within one process every holder shares one hold. The lock's file is
// no settings file.
TEST(settings_repair_steps, the_settings_folder_lock_is_waited_for_within_a_bound) {
  const fs::path folder = freshFolder("lock");
  {
    skelby::test::AnotherCopyHoldingTheLock other(folder);
    ASSERT_TRUE(other.holds());
    const auto before = std::chrono::steady_clock::now();
    const macos::SettingsFolderLock busy = macos::SettingsFolderLock::take(folder, std::chrono::milliseconds(300));
    EXPECT_EQ(busy.state(), macos::SettingsFolderLock::State::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300)) << "waited for the bound";
    EXPECT_EQ(busy.why(), "Another copy of the program has held the settings folder's lock \"" +
                              (folder / macos::kSettingsFolderLockName).string() + "\" for 300 ms");

    // Asked to quit during the wait: it ends then, with the signal.
    int asked = 0;
    const macos::SettingsFolderLock quit = macos::SettingsFolderLock::take(
        folder, std::chrono::seconds(60), [&asked](std::chrono::milliseconds) -> std::optional<int> {
          return ++asked == 3 ? std::optional(SIGTERM) : std::nullopt;
        });
    EXPECT_EQ(quit.state(), macos::SettingsFolderLock::State::Quit);
    EXPECT_EQ(quit.quitSignal(), SIGTERM);
    EXPECT_EQ(asked, 3);

    // It lets go while this one waits: taken then.
    std::thread lettingGo([&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      other.end();
    });
    const macos::SettingsFolderLock taken = macos::SettingsFolderLock::take(folder, std::chrono::seconds(60));
    lettingGo.join();
    EXPECT_EQ(taken.state(), macos::SettingsFolderLock::State::Held) << taken.why();
  }
  {
    // One process, one hold: a second holder shares it at once, and the
    // lock is this process's until both let go.
    macos::SettingsFolderLock first = macos::SettingsFolderLock::take(folder, std::chrono::milliseconds(0));
    macos::SettingsFolderLock second = macos::SettingsFolderLock::take(folder, std::chrono::milliseconds(0));
    ASSERT_TRUE(first.held());
    ASSERT_TRUE(second.held());
    first.release();
    EXPECT_FALSE(skelby::test::AnotherCopyHoldingTheLock(folder).holds()) << "still this process's";
    second.release();
    EXPECT_TRUE(skelby::test::AnotherCopyHoldingTheLock(folder).holds()) << "let go";
  }

  EXPECT_EQ(macos::SettingsFolderLock::take(folder / "missing", std::chrono::seconds(60)).state(),
            macos::SettingsFolderLock::State::Unavailable)
      << "no folder, no settings to look at";
  EXPECT_FALSE(macos::isUnfinishedWriteOf(macos::kSettingsFolderLockName, std::string(kSettingsDomain) + ".plist"));
  EXPECT_FALSE(macos::clearStaleSettingsWrites(folder, std::chrono::seconds(0))) << "not cleared as a write";
  EXPECT_TRUE(fs::exists(folder / macos::kSettingsFolderLockName));
}
