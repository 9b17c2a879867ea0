// A changed setting is on disk after one pass of the run loop, and at once
// when the program ends, not at GNUstep's periodic save; a write is checked
// by what reached the disk.
#include "macos/UserDefaultsPersistence.h"
#include "macos/GNUstepSettingsLock.h"
#include "macos/SettingsFileGuard.h"
#include "macos/SettingsFileOnDisk.h"

#include "AnotherCopyHoldingTheLock.h"
#include "ImmutableFolder.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "StandardErrorCapture.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include "objc/ns/Number.h"
#include "objc/ns/Process.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kKey = "fakeNotch.screenIndex";


// The stored value as another process would read it: from the file itself.
std::optional<long> storedOnDisk(const char* key) {
  objc::AutoreleasePool pool;
  const std::string process = ns::ProcessInfo::current().processName();
  const auto file = skelby::test::testRoot() / "home" / "GNUstep" / "Defaults" / (process + ".plist");
  const ns::Number value(ns::PropertyList::readDictionary(file.string()).objectForKey(key));
  if (!value) return std::nullopt;
  return value.integerValue();
}

void setStored(const char* key, long value) {
  objc::AutoreleasePool pool;
  ns::UserDefaults::standard().setInteger(value, key);
}

TEST(macos_user_defaults, each_change_is_on_disk_after_one_pass_of_the_run_loop) {
  macos::writeUserDefaultsPromptly();
  setStored(kKey, 1);
  EXPECT_TRUE(skelby::test::runFoundationLoopUntil([] { return storedOnDisk(kKey) == 1; }));
  setStored(kKey, 2);
  setStored(kKey, 0);
  EXPECT_TRUE(skelby::test::runFoundationLoopUntil([] { return storedOnDisk(kKey) == 0; }));
  {
    objc::AutoreleasePool pool;
    ns::UserDefaults::standard().removeObject(kKey);
  }
  EXPECT_TRUE(skelby::test::runFoundationLoopUntil([] { return !storedOnDisk(kKey); }));
}

TEST(macos_user_defaults, what_is_left_is_written_at_once_when_the_program_ends) {
  setStored(kKey, 1);
  EXPECT_FALSE(storedOnDisk(kKey)) << "GNUstep by itself keeps the change in memory";
  EXPECT_TRUE(macos::writeUserDefaultsNow());
  EXPECT_EQ(storedOnDisk(kKey), 1);
}

// Runs GNUstep's defaults tool writing one setting and kills it as soon as
// it holds the settings lock, as a log-out or a crash may end a program in
// the middle of a write.
void killWhileWriting(const std::filesystem::path& lock) {
  const pid_t child = fork();
  if (child == 0) {
    execlp("defaults", "defaults", "write", "com.tarnwick.skelby", "lockTest", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  struct stat facts {};
  while (lstat(lock.c_str(), &facts) != 0 && waitpid(child, nullptr, WNOHANG) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(macos_user_defaults, a_lock_left_by_a_program_killed_while_writing_is_cleared_and_a_live_one_is_waited_for) {
  const std::filesystem::path folder = ns::userDefaultsFolder();
  const std::filesystem::path lock = folder / ".lck" / ".GNUstepDefaults.lck";
  bool left = false;
  for (int tries = 0; tries < 50 && !left; ++tries) {
    killWhileWriting(lock);
    left = std::filesystem::exists(lock);
  }
  ASSERT_TRUE(left) << "no kill landed inside a write";

  const auto cleared = macos::clearStaleDefaultsLock(folder);
  ASSERT_TRUE(cleared.has_value());
  EXPECT_NE(cleared->find(lock.string()), std::string::npos) << *cleared;
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_FALSE(macos::clearStaleDefaultsLock(folder).has_value()) << "no lock, nothing to say";

  // A write under way holds its lock for a moment: waited for, not removed.
  ASSERT_EQ(mkdir(lock.c_str(), 0777), 0);
  std::thread writer([&lock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    rmdir(lock.c_str());
  });
  EXPECT_FALSE(macos::clearStaleDefaultsLock(folder).has_value());
  writer.join();
}

// A copy stopped (Ctrl+Z) while it holds the settings folder's lock and
// GNUstep's own: GNUstep broke a lock it had waited 20 s for, whoever held
// it, and the next launch removed it as stale at once. GNUstep now takes its
// lock only under the settings folder's: while the other copy lives, a
// synchronization waits for neither, breaks nothing, and reads and writes
// nothing; once that copy has ended, the lock of GNUstep's it left is
// removed, in one line, and the change written.
TEST(macos_user_defaults, gnustep_never_breaks_a_live_copys_lock_and_writes_once_that_copy_ends) {
  const std::filesystem::path folder = ns::userDefaultsFolder();
  const std::filesystem::path gnustepLock = folder / ".lck" / ".GNUstepDefaults.lck";
  std::vector<std::string> lines;
  macos::takeGNUstepSettingsLockUnderFolderLock(folder, {.log = [&](const std::string& line) { lines.push_back(line); }});
  setStored(kKey, 1);
  ASSERT_TRUE(macos::writeUserDefaultsNow());

  skelby::test::AnotherCopyHoldingTheLock other(folder, skelby::test::AnotherCopyHoldingTheLock::AlsoGNUstepsLock::Yes);
  ASSERT_TRUE(other.holds());
  setStored(kKey, 2);
  {
    objc::AutoreleasePool pool;
    EXPECT_FALSE(ns::UserDefaults::standard().synchronize());
  }
  // GNUstep would have waited 20 s for it, and broken it.
  EXPECT_TRUE(std::filesystem::is_directory(gnustepLock)) << "the live copy's lock was broken";
  EXPECT_EQ(storedOnDisk(kKey), 1) << "written under the other copy's lock";
  EXPECT_TRUE(lines.empty()) << lines.front();

  other.end();
  {
    objc::AutoreleasePool pool;
    EXPECT_TRUE(ns::UserDefaults::standard().synchronize());
  }
  EXPECT_EQ(storedOnDisk(kKey), 2);
  EXPECT_FALSE(std::filesystem::exists(gnustepLock));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front(), "Removed the settings lock \"" + gnustepLock.string() +
                               "\", left by a program that ended while writing the settings");
}

// Temporary files of writes that a kill cut short are removed at launch; a
// write still under way and every other file are left alone.
TEST(macos_user_defaults, unfinished_writes_left_beside_the_settings_are_removed_once_stale) {
  const std::filesystem::path folder = skelby::test::testRoot() / "stale-writes";
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    bool old;
    bool removed;
  } files[] = {
      {"com.tarnwick.skelby.plistAb3dE9", true, true},      // GNUstep's, cut short
      {".settings-write-test-Zx81Qp", true, true},          // the write check's
      {"com.tarnwick.skelby.plistQw3rT5", false, false},    // a write under way
      {"com.tarnwick.skelby.plist", true, false},
      {"com.tarnwick.skelby.damaged-20261213-120000.plist", true, false},
      {"com.tarnwick.skelby.plist.backup", true, false},
      {"notes.plistABC", true, false},
  };
  for (const auto& f : files) {
    std::ofstream(folder / f.name) << "<plist>";
    if (f.old) {
      const auto stale = std::filesystem::last_write_time(folder / f.name) - std::chrono::minutes(5);
      std::filesystem::last_write_time(folder / f.name, stale);
    }
  }
  std::filesystem::create_directory(folder / "Folder.plistFo1der");

  const auto cleared = macos::clearStaleSettingsWrites(folder);
  ASSERT_TRUE(cleared.has_value());
  EXPECT_NE(cleared->find("Removed 2 unfinished settings writes"), std::string::npos) << *cleared;
  for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(folder / f.name), !f.removed) << f.name;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Folder.plistFo1der"));
  EXPECT_FALSE(macos::clearStaleSettingsWrites(folder).has_value()) << "nothing left, nothing to say";
}

// GNUstep answers YES for a write the system refused: only the disk tells.
// Each failed write says why; a file laid out by someone else that holds the
// same settings is no failure.
TEST(macos_user_defaults, a_write_is_checked_by_what_reached_the_disk) {
  std::vector<std::string> failures;
  int successes = 0;
  macos::onUserDefaultsWrites([&](const std::string& why) { failures.push_back(why); }, [&] { ++successes; });
  const std::string domain = ns::ProcessInfo::current().processName();
  const std::filesystem::path file = ns::userDefaultsFolder() / std::filesystem::path(domain + ".plist");
  macos::guardSettingsFile(ns::userDefaultsFolder(), domain, {});
  setStored(kKey, 1);
  ASSERT_TRUE(macos::writeUserDefaultsNow());

  // A folder stands where the file goes: every write fails, and says so.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  for (long value : {2, 3}) {
    setStored(kKey, value);
    EXPECT_FALSE(macos::writeUserDefaultsNow());
  }
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures.front(), "The settings file \"" + file.string() + "\" is a folder, not a file.");

  std::filesystem::remove(file);
  const int before = successes;
  EXPECT_TRUE(macos::writeUserDefaultsNow());
  EXPECT_EQ(successes, before + 1);
  EXPECT_EQ(storedOnDisk(kKey), 3) << "the change kept while the writes failed";

  // Laid out by hand, with the same settings: nothing to write, nothing failed.
  std::ofstream(file, std::ios::trunc) << "{ \"" << kKey << "\" = 3; }\n";
  EXPECT_TRUE(macos::writeUserDefaultsNow());
  EXPECT_EQ(failures.size(), 2u) << failures.back();
  macos::onUserDefaultsWrites(nullptr, nullptr);
}

// GNUstep tries a failed write of a domain again only at its next change
// (or when its folder changed): the program writes it again at its next
// write, once the folder takes files again.
TEST(macos_user_defaults, a_write_that_failed_is_made_again_at_the_next_write) {
  std::vector<std::string> failures;
  macos::onUserDefaultsWrites([&](const std::string& why) { failures.push_back(why); }, [] {});
  const std::string domain = ns::ProcessInfo::current().processName();
  const std::filesystem::path file = ns::userDefaultsFolder() / std::filesystem::path(domain + ".plist");
  macos::guardSettingsFile(ns::userDefaultsFolder(), domain, {});
  setStored(kKey, 1);
  ASSERT_TRUE(macos::writeUserDefaultsNow());
  skelby::test::ImmutableFolder locked(file.parent_path());
  if (!locked.made()) GTEST_SKIP() << "the file system here cannot make " << file.parent_path() << " immutable";
  setStored(kKey, 2);
  EXPECT_FALSE(macos::writeUserDefaultsNow());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures.front(), "The settings folder \"" + file.parent_path().string() +
                                 "\" does not let this user write in it: Operation not permitted.");
  locked.release();
  EXPECT_TRUE(macos::writeUserDefaultsNow()) << "nothing changed since, and still written";
  EXPECT_EQ(storedOnDisk(kKey), 2);
  macos::onUserDefaultsWrites(nullptr, nullptr);
}

// One failed write is one line: the listener's, which logs what it shows;
// without a listener, a line on standard error.
TEST(macos_user_defaults, a_failed_write_is_said_in_one_line) {
  const std::string domain = ns::ProcessInfo::current().processName();
  const std::filesystem::path file = ns::userDefaultsFolder() / std::filesystem::path(domain + ".plist");
  const std::string why = "The settings file \"" + file.string() + "\" is a folder, not a file.";
  for (const bool listening : {true, false}) {
    SCOPED_TRACE(listening ? "with a listener" : "without one");
    std::vector<std::string> failures;
    if (listening) macos::onUserDefaultsWrites([&](const std::string& reason) { failures.push_back(reason); }, [] {});
    macos::guardSettingsFile(ns::userDefaultsFolder(), domain, {});
    setStored(kKey, 1);
    ASSERT_TRUE(macos::writeUserDefaultsNow());
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    setStored(kKey, 2);
    skelby::test::StandardErrorCapture terminal;
    EXPECT_FALSE(macos::writeUserDefaultsNow());
    const std::string written = terminal.text();
    std::filesystem::remove(file);
    macos::onUserDefaultsWrites(nullptr, nullptr);
    if (listening) {
      EXPECT_EQ(failures, std::vector<std::string>{why});
      EXPECT_EQ(written, "") << "the listener's line is the one";
    } else {
      EXPECT_EQ(written, "The settings could not be written to disk. " + why + "\n");
    }
  }
}

TEST(macos_user_defaults, a_failed_write_says_which_folder_and_why) {
  const std::filesystem::path root = skelby::test::testRoot() / "unwritable";
  std::filesystem::create_directories(root);
  const std::filesystem::path file = root / "a-file";
  std::ofstream(file) << "not a folder";
  const struct {
    std::filesystem::path folder;
    const char* why;
    int errorNumber;
  } cases[] = {
      {file, "is a file, not a folder.", 0},
      {root / "missing", "cannot be reached: No such file or directory", ENOENT},
      {file / "below-a-file", "cannot be reached: Not a directory", ENOTDIR},
  };
  for (const auto& c : cases) {
    const base::Error why = macos::whySettingsFolderCannotBeWritten(c.folder);
    EXPECT_EQ(why.text(), "The settings folder \"" + c.folder.string() + "\" " + c.why);
    EXPECT_EQ(why.errorNumber(), c.errorNumber) << c.folder;
  }

}

}  // namespace
