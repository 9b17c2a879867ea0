// Every write of the settings first looks at the file on disk: one damaged
// since the last write is kept aside and the write keeps every setting the
// program holds, said once; one that can no longer be read is left as it is,
// and nothing is written over it.
#include "macos/SettingsFileGuard.h"
#include "macos/SettingsFileOnDisk.h"
#include "macos/SettingsFolderLock.h"
#include "macos/UserDefaultsPersistence.h"

#include "AnotherCopyHoldingTheLock.h"
#include "FileContents.h"
#include "IsolatedSettings.h"
#include "NotAPlainFile.h"
#include "RunLoopUntil.h"
#include "objc/Ref.h"
#include "objc/ns/Number.h"
#include "objc/ns/Process.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The number the program holds under `key`; NaN where it holds none.
double storedNumber(const char* key) {
  const std::optional<ns::Number> number = ns::UserDefaults::standard().numberForKey(key);
  return number ? number->doubleValue() : std::nan("");
}

namespace fs = std::filesystem;
using skelby::test::contentOf;

std::string domain() {
  objc::AutoreleasePool pool;
  return ns::ProcessInfo::current().processName();
}
fs::path folder() { return ns::userDefaultsFolder(); }
fs::path settingsFile() { return folder() / (domain() + ".plist"); }

// What the guard told, as the program's error box would show it.
struct Told {
  std::vector<macos::SettingsRepair> repaired;
  std::vector<std::string> leftAlone;
  std::size_t count() const { return repaired.size() + leftAlone.size(); }
};

void guardInto(Told& told) {
  macos::guardSettingsFile(folder(), domain(),
                           {.repaired = [&told](const macos::SettingsRepair& r) { told.repaired.push_back(r); },
                            .leftAlone = [&told](const base::Error& why) { told.leftAlone.push_back(why.text()); }});
}

// Eleven settings as a user's file holds them, the notch 40 mm wide among them.
void storeElevenSettings() {
  objc::AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  defaults.setDouble(40, "fakeNotch.widthInMM");
  defaults.setDouble(6, "fakeNotch.heightInMM");
  defaults.setInteger(0, "fakeNotch.screenIndex");
  defaults.setObject(ns::String::make("&h00102030").get(), "fakeNotch.color");
  defaults.setBool(false, "fakeNotch.cameraHidden");
  defaults.setBool(true, "fakeNotch.lockToMenuBarHeight");
  defaults.setDouble(0, "simulatedScreenWidthInMM");
  defaults.setDouble(300, "customScreenWidthinMM");
  defaults.setObject(ns::String::make("0-Current").get(), "preferencesWindow.selectedTemplate");
  defaults.setInteger(1, "showPrefsOnLaunch");
  defaults.setBool(true, "maillingList.hasInteracted");
}

std::vector<fs::path> keptAside() {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder())) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept.push_back(entry.path());
  }
  return kept;
}

std::string bytesOfEveryValue(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
  return bytes;
}

// A case's start, as in a process of its own: eleven settings written under
// the guard, which tells `told`, and nothing kept aside. Their file's text;
// empty when the write failed.
std::string freshGuardedSettings(Told& told) {
  skelby::test::forgetStoredSettings();
  for (const fs::path& old : keptAside()) fs::remove(old);
  guardInto(told);
  storeElevenSettings();
  return macos::writeUserDefaultsNow() ? contentOf(settingsFile()) : std::string();
}

// Replaced in place while the program runs, as an editor or a full disk leaves it.
void overwrite(const std::string& bytes) { std::ofstream(settingsFile(), std::ios::binary | std::ios::trunc) << bytes; }

TEST(settings_file_guard, a_file_damaged_while_running_is_kept_aside_and_the_next_write_keeps_every_setting) {
  const struct {
    const char* what;
    std::function<std::string(const std::string& sound)> damage;
  } cases[] = {
      {"replaced with 3,000 bytes of garbage", [](const std::string&) { return bytesOfEveryValue(3000); }},
      {"cut to two thirds", [](const std::string& sound) { return sound.substr(0, sound.size() * 2 / 3); }},
      // Within the second of the last write, on a disk that keeps whole
      // seconds, the file bears the times that write left it.
      {"overwritten in place with as many bytes of garbage", [](const std::string& sound) {
         return bytesOfEveryValue(sound.size());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Told told;
    const std::string sound = freshGuardedSettings(told);
    ASSERT_FALSE(sound.empty());
    const std::string damaged = c.damage(sound);
    overwrite(damaged);

    // The notch dragged to the other display: one changed setting to write.
    {
      objc::AutoreleasePool pool;
      ns::UserDefaults::standard().setInteger(1, "fakeNotch.screenIndex");
    }
    EXPECT_TRUE(macos::writeUserDefaultsNow());
    {
      objc::AutoreleasePool pool;
      const ns::Dictionary stored = ns::PropertyList::readDictionary(settingsFile().string());
      ASSERT_TRUE(stored) << contentOf(settingsFile());
      EXPECT_EQ(stored.count(), 11u) << contentOf(settingsFile());
      EXPECT_EQ(ns::Number(stored.objectForKey("fakeNotch.widthInMM")).doubleValue(), 40);
      EXPECT_EQ(ns::Number(stored.objectForKey("fakeNotch.screenIndex")).integerValue(), 1);
      EXPECT_EQ(storedNumber("fakeNotch.widthInMM"), 40) << "and the program still holds it";
    }
    ASSERT_EQ(keptAside().size(), 1u);
    EXPECT_EQ(contentOf(keptAside().front()), damaged) << "the damaged file is kept as it was";

    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return told.count() > 0; }));
    ASSERT_EQ(told.repaired.size(), 1u);
    EXPECT_EQ(told.repaired.front().kept, keptAside().front());
    EXPECT_EQ(told.repaired.front().carriedOver, 11u);
    // Later writes find the file sound again: nothing more to keep or say.
    {
      objc::AutoreleasePool pool;
      ns::UserDefaults::standard().setInteger(0, "fakeNotch.screenIndex");
    }
    EXPECT_TRUE(macos::writeUserDefaultsNow());
    skelby::test::runFoundationLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(told.count(), 1u) << "said once";
    EXPECT_EQ(keptAside().size(), 1u);
  }
}

// Deleted behind the program's back: GNUstep would write only the settings
// changed since, and drop the others from the program as well.
TEST(settings_file_guard, a_file_deleted_while_running_gets_every_setting_back_at_the_next_write) {
  Told told;
  guardInto(told);
  storeElevenSettings();
  ASSERT_TRUE(macos::writeUserDefaultsNow());
  fs::remove(settingsFile());
  {
    objc::AutoreleasePool pool;
    ns::UserDefaults::standard().setInteger(1, "fakeNotch.screenIndex");
  }
  EXPECT_TRUE(macos::writeUserDefaultsNow());
  {
    objc::AutoreleasePool pool;
    const ns::Dictionary stored = ns::PropertyList::readDictionary(settingsFile().string());
    EXPECT_EQ(stored.count(), 11u) << contentOf(settingsFile());
    EXPECT_EQ(ns::Number(stored.objectForKey("fakeNotch.screenIndex")).integerValue(), 1);
    EXPECT_EQ(storedNumber("fakeNotch.widthInMM"), 40);
  }
  skelby::test::runFoundationLoopFor(std::chrono::milliseconds(100));
  EXPECT_EQ(told.count(), 0u) << "nothing damaged, nothing kept aside";
  EXPECT_TRUE(keptAside().empty());
}

// The file can no longer be read (here a link that leads nowhere but back to
// itself): nothing is written over it, the program keeps its settings until
// it quits, and the user is told once why.
TEST(settings_file_guard, a_file_that_can_no_longer_be_read_is_left_as_it_is_and_nothing_is_written_over_it) {
  std::vector<std::string> failures;
  macos::onUserDefaultsWrites([&](const std::string& why) { failures.push_back(why); }, [] {});
  Told told;
  guardInto(told);
  storeElevenSettings();
  ASSERT_TRUE(macos::writeUserDefaultsNow());
  fs::remove(settingsFile());
  fs::create_symlink(settingsFile().filename(), settingsFile());

  for (long index : {1, 2}) {
    {
      objc::AutoreleasePool pool;
      ns::UserDefaults::standard().setInteger(index, "fakeNotch.screenIndex");
    }
    EXPECT_FALSE(macos::writeUserDefaultsNow());
  }
  EXPECT_TRUE(fs::is_symlink(settingsFile())) << "left where it is, as it is";
  EXPECT_TRUE(macos::settingsFileLeftAlone());
  {
    objc::AutoreleasePool pool;
    EXPECT_EQ(storedNumber("fakeNotch.widthInMM"), 40) << "the settings are still held";
    EXPECT_EQ(storedNumber("fakeNotch.screenIndex"), 2);
  }
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return told.count() > 0; }));
  skelby::test::runFoundationLoopFor(std::chrono::milliseconds(100));
  ASSERT_EQ(told.leftAlone.size(), 1u) << "said once";
  EXPECT_NE(told.leftAlone.front().find("The settings file \"" + settingsFile().string() +
                                        "\" cannot be read: Too many levels of symbolic links"),
            std::string::npos)
      << told.leftAlone.front();
  EXPECT_TRUE(failures.empty()) << "no second box saying the same: " << failures.front();
  macos::onUserDefaultsWrites(nullptr, nullptr);
}

// Something other than a file in the settings file's place is never read
// nor written over while the program runs, as at launch: each write fails
// and says why, nothing is kept aside, and once it is gone every setting is
// written again.
TEST(settings_file_guard, something_else_in_the_files_place_is_left_as_it_is_and_each_write_says_why) {
  for (const skelby::test::NotAPlainFile& c : skelby::test::notPlainFiles()) {
    SCOPED_TRACE(c.what);
    skelby::test::forgetStoredSettings();
    std::vector<std::string> failures;
    macos::onUserDefaultsWrites([&](const std::string& why) { failures.push_back(why); }, [] {});
    Told told;
    guardInto(told);
    storeElevenSettings();
    ASSERT_TRUE(macos::writeUserDefaultsNow());
    fs::remove(settingsFile());
    c.make(settingsFile());

    {
      objc::AutoreleasePool pool;
      ns::UserDefaults::standard().setInteger(1, "fakeNotch.screenIndex");
    }
    EXPECT_FALSE(macos::writeUserDefaultsNow());
    EXPECT_EQ(fs::symlink_status(settingsFile()).type(), c.type) << "left as it is";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front(), "The settings file \"" + settingsFile().string() + "\" " + c.why);
    EXPECT_FALSE(macos::settingsFileLeftAlone()) << "written again once it is gone";

    fs::remove(settingsFile());
    EXPECT_TRUE(macos::writeUserDefaultsNow());
    {
      objc::AutoreleasePool pool;
      const ns::Dictionary stored = ns::PropertyList::readDictionary(settingsFile().string());
      EXPECT_EQ(stored.count(), 11u) << contentOf(settingsFile());
      EXPECT_EQ(ns::Number(stored.objectForKey("fakeNotch.screenIndex")).integerValue(), 1);
    }
    skelby::test::runFoundationLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(told.count(), 0u) << "nothing damaged, nothing kept aside";
    EXPECT_TRUE(keptAside().empty());
    macos::onUserDefaultsWrites(nullptr, nullptr);
  }
}

}  // namespace

namespace {

// The number the settings file itself holds under `key`; NaN where none.
double numberOnDisk(const char* key) {
  objc::AutoreleasePool pool;
  const ns::Dictionary stored = ns::PropertyList::readDictionary(settingsFile().string());
  const ns::Number number(stored ? stored.objectForKey(key) : nil);
  return number ? number.doubleValue() : std::nan("");
}

void storeNumber(double value, const char* key) {
  objc::AutoreleasePool pool;
  ns::UserDefaults::standard().setDouble(value, key);
}

// Another copy holds the settings folder's lock (it repairs the file, or is
// stopped while it does): a write neither looks at the file nor writes it,
// says no failure, and is made again shortly, once that copy lets go. The
// last write, as the program ends, waits no longer than a launch would.
TEST(settings_file_guard, a_write_waits_while_another_copy_holds_the_settings_folder_lock) {
  Told told;
  guardInto(told);
  std::vector<std::string> failures, lines;
  macos::onUserDefaultsWrites([&](const std::string& why) { failures.push_back(why); }, nullptr,
                              [&](const std::string& line) { lines.push_back(line); });
  macos::writeUserDefaultsPromptly();
  storeElevenSettings();
  ASSERT_TRUE(macos::writeUserDefaultsNow());
  const std::string before = contentOf(settingsFile());
  {
    skelby::test::AnotherCopyHoldingTheLock other(folder());
    ASSERT_TRUE(other.holds());
    // What the launch writes of its own (its count) is no change of the
    // user's: the log alone says it is not written.
    storeNumber(3, "maillingList.launchCount");
    macos::noteSettingsAsLaunched();
    const std::string notWritten = "The settings are not written as the program ends: another copy of the program "
                                   "holds the settings folder's lock \"" +
                                   (folder() / macos::kSettingsFolderLockName).string() + "\"";
    EXPECT_FALSE(macos::writeUserDefaultsNow());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), notWritten);
    EXPECT_TRUE(failures.empty()) << failures.front();

    storeNumber(41, "fakeNotch.widthInMM");
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([] { return macos::settingsWriteWaitingSince().has_value(); }))
        << "the change's write waits";
    EXPECT_EQ(contentOf(settingsFile()), before);

    // Given up, not waited for as long as the other copy holds it: the
    // change is lost, and told as a failed write is.
    lines.clear();
    EXPECT_FALSE(macos::writeUserDefaultsNow());
    EXPECT_EQ(contentOf(settingsFile()), before);
    EXPECT_EQ(failures, std::vector<std::string>{"Another copy of the program holds the settings folder's lock \"" +
                                                 (folder() / macos::kSettingsFolderLockName).string() +
                                                 "\" for longer than a write takes (it may be stopped): the changes "
                                                 "made in this copy are not written as it ends."});
    EXPECT_TRUE(lines.empty() || lines.back() != notWritten) << "one line for one failure, the box's";
  }
  // Made again by itself, with no change since.
  EXPECT_TRUE(skelby::test::runFoundationLoopUntil([] { return numberOnDisk("fakeNotch.widthInMM") == 41; }))
      << contentOf(settingsFile());
  EXPECT_FALSE(macos::settingsWriteWaitingSince());
  EXPECT_EQ(failures.size(), 1u) << "no other failure";
  EXPECT_EQ(told.count(), 0u);
  macos::onUserDefaultsWrites(nullptr, nullptr);
}

// A launch could not take the lock and started on what could be read of the
// damaged file, writing nothing; the notch was made 41 mm wide since. At the
// first write under the lock the other copy has repaired the file meanwhile
// (and made it 7 mm high): this copy's one change goes onto that repair, not
// its whole start. Or that copy was killed first: the file, still damaged,
// is repaired with every setting held, told as found at launch.
TEST(settings_file_guard, after_a_launch_without_the_lock_the_first_write_under_it_keeps_both_copies_changes) {
  const struct {
    const char* what;
    bool repairedMeanwhile;
    double height;  // once written
  } cases[] = {
      {"repaired meanwhile by the copy that held the lock", true, 7},
      {"still damaged: the copy that held the lock was killed", false, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Told told;
    const std::string sound = freshGuardedSettings(told);
    ASSERT_FALSE(sound.empty());
    const std::string damaged = sound.substr(0, sound.size() * 2 / 3);
    overwrite(damaged);
    // What the launch started on: every setting it held (as much as a cut
    // file gives, for the sake of the case), given to GNUstep as the launch
    // gives it over the nothing GNUstep read of the cut file.
    objc::Ref startedWith = [] {
      objc::AutoreleasePool pool;
      return ns::UserDefaults::standard().persistentDomain(domain()).copy();
    }();
    {
      objc::AutoreleasePool pool;
      const ns::UserDefaults defaults = ns::UserDefaults::standard();
      defaults.setPersistentDomain(ns::Dictionary::empty().get(), domain());
      defaults.setPersistentDomain(startedWith.get(), domain());
    }
    macos::settingsStartedWithoutTheLock(startedWith);
    if (c.repairedMeanwhile) {
      objc::AutoreleasePool pool;
      const objc::Ref theirs = ns::Dictionary(startedWith.get()).mutableCopy();
      ns::MutableDictionary(theirs.get()).setObject(ns::Number::withDouble(7).get(), "fakeNotch.heightInMM");
      overwrite(macos::settingsFileBytes(ns::Dictionary(theirs.get())));
    }
    storeNumber(41, "fakeNotch.widthInMM");
    EXPECT_TRUE(macos::writeUserDefaultsNow());

    EXPECT_EQ(numberOnDisk("fakeNotch.widthInMM"), 41) << contentOf(settingsFile());
    EXPECT_EQ(numberOnDisk("fakeNotch.heightInMM"), c.height);
    EXPECT_EQ(storedNumber("fakeNotch.heightInMM"), c.height) << "and the program holds it";
    EXPECT_EQ(numberOnDisk("customScreenWidthinMM"), 300);
    skelby::test::runFoundationLoopFor(std::chrono::milliseconds(100));
    if (c.repairedMeanwhile) {
      EXPECT_EQ(told.count(), 0u) << "the other copy told its repair";
      EXPECT_TRUE(keptAside().empty());
    } else {
      ASSERT_EQ(told.repaired.size(), 1u);
      const macos::SettingsRepair& repair = told.repaired.front();
      EXPECT_EQ(repair.found, macos::WhenFound::AtLaunchUnderAnotherCopysLock);
      EXPECT_EQ(macos::settingsRepairText(repair),
                "It does not read as settings. Another copy of Skelby held the settings folder when Skelby started, so "
                "it started with the settings it could read and wrote nothing; the 11 settings Skelby holds are "
                "written in its place now. A copy of it is kept as \"" +
                    repair.kept.string() + "\".");
      ASSERT_EQ(keptAside().size(), 1u);
      EXPECT_EQ(contentOf(keptAside().front()), damaged);
    }
  }
}

}  // namespace
