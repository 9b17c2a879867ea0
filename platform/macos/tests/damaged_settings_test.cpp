// A settings file that no longer reads as settings is kept aside under a name
// with the time, and what could be read of it is carried over, or, while the
// program runs, every setting it holds. One larger than any settings file is
// told so in the same words whenever it is found. One that cannot be read,
// or cannot be kept aside, is left as it is, and the system's reason is kept;
// so is anything but a plain file in its place.
#include "macos/DamagedSettings.h"

#include "AsAnotherUser.h"
#include "ReachableByOthers.h"
#include "IsolatedSettings.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/String.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The settings domain: the settings file is this name plus ".plist", and the kept copy's expected
// name begins with it.
constexpr const char* kDomain = "com.tarnwick.skelby";
// One fixed time is passed to every recovery, so the kept copy's name, which carries the time, can
// be compared in full.
constexpr std::time_t kNoon = 1797163200;  // 2026-12-13 12:00:00 UTC

// A well-formed settings file with three top-level entries, one of them a nested dictionary. The
// cases cut it at its tags to make damaged files with a known count of whole entries.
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
// Everything before the first key: declaration, doctype and the opening plist and dict tags. A
// settings text can be built as kHead, then entries, then kTail.
const std::string kHead = kSound.substr(0, kSound.find("<key>"));
// Closes the dict and plist that kHead opens.
const std::string kTail = "</dict>\n</plist>\n";

// A settings file of `count` settings, "fakeNotch.screenIndex" first.
std::string manySettings(std::size_t count, const std::string& last = "") {
  // The first entry is the screen index, so a carried-over file can be checked for it. The loop
  // adds count − 1 more: count 3 gives screenIndex, setting1 and setting2. `last` is appended as
  // it stands; it must close the dictionary itself for the text to be whole.
  std::string text = kHead + "<key>fakeNotch.screenIndex</key>\n<integer>1</integer>\n";
  for (std::size_t i = 1; i < count; ++i) {
    text += "<key>setting" + std::to_string(i) + "</key>\n<integer>" + std::to_string(i) + "</integer>\n";
  }
  // With an empty `last` the dictionary is left open. Callers cut kHead off the front with
  // substr(kHead.size()) to splice the entries into another text.
  return text + last;
}

// `part` joined `times` times; zero times gives an empty string.
std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Bytes of every value in turn: GNUstep's parser raised on these.
std::string everyByte(std::size_t size) {
  // Byte i is i mod 256, so 4096 bytes run through every value 16 times. The string is sized up
  // front because it holds NUL bytes.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
  return bytes;
}

// A folder of its own holding only the settings file, with `text` in it.
std::filesystem::path freshSettingsFile(const char* folderName, const std::string& text) {
  // The folder is emptied first, so nothing from an earlier case stays. Later checks count the
  // folder's entries and compare a kept copy's content, and both need that.
  const std::filesystem::path folder = skelby::test::testRoot() / folderName;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (std::string(kDomain) + ".plist");
  // Written in binary, so NULs and every other byte reach the file unchanged.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(damaged_settings, a_damaged_file_is_kept_aside_with_the_time_and_its_readable_settings_carried_over) {
  // `carriedOver` is the number of top-level settings the rewritten file should hold. Cutting
  // before <real>40 leaves screenIndex and calibration whole: 2. Cutting before <real>600 leaves
  // only screenIndex: 1. The misspelt </intger> follows 12345 whole settings. The 1 MB case has
  // three whole settings before the open "nested" dictionary.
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
    // Every case reuses the same folder; freshSettingsFile empties it, so a kept copy from an
    // earlier case cannot pass for this one's.
    const std::filesystem::path file = freshSettingsFile("repair", c.text);
    const std::filesystem::path folder = file.parent_path();

    // Two layers: the outer result fails only when recovery itself failed, and its error text is
    // printed. The inner optional is empty when the file needed no repair.
    const auto recovery = macos::repairDamagedSettingsFile(folder, kDomain, kNoon);
    ASSERT_TRUE(recovery) << recovery.error().text();
    const std::optional<macos::SettingsRepair>& repair = *recovery;
    ASSERT_EQ(repair.has_value(), c.repaired);
    if (!repair) {
      // When nothing was repaired, the file must still be byte for byte what was written.
      EXPECT_EQ(contentOf(file), c.text) << "a sound file is left alone";
      continue;
    }
    // The kept copy lies beside the original, named from the domain, ".damaged-" and kNoon
    // formatted as date and time.
    EXPECT_EQ(repair->kept, folder / "com.tarnwick.skelby.damaged-20261213-120000.plist");
    EXPECT_EQ(contentOf(repair->kept), c.text) << "the damaged file is kept as it was";
    EXPECT_EQ(repair->carriedOver, c.carriedOver);
    EXPECT_EQ(repair->tooLarge, c.tooLarge);
    // When nothing could be carried over, no settings file is left at all rather than an empty
    // one.
    EXPECT_EQ(std::filesystem::exists(file), c.carriedOver > 0);
    if (c.carriedOver > 0) {
      // Releases the parsed Objective-C objects at the end of this block.
      objc::AutoreleasePool pool;
      const ns::Dictionary carried = ns::PropertyList::dictionaryFrom(contentOf(file));
      ASSERT_TRUE(carried);
      // count sees only top-level keys, so the nested calibration dictionary counts as one.
      EXPECT_EQ(carried.count(), c.carriedOver);
      EXPECT_TRUE(carried.objectForKey("fakeNotch.screenIndex") != nil);
    }
    // The user's message must name the kept copy's path, and must say "larger than" exactly when
    // the file was refused for its size.
    EXPECT_NE(macos::settingsRepairText(*repair).find(repair->kept.string()), std::string::npos);
    EXPECT_EQ(macos::settingsRepairText(*repair).find("larger than") != std::string::npos, c.tooLarge);
  }
}

// The settings held while the program runs: the sound file's three and the
// display index a drag changed since.
objc::Ref heldSettings() {
  // The same three keys as kSound, with screenIndex set to 2 instead of the file's 1, so a check
  // can tell held settings from the file's. The 2 is read from a parsed plist, so it has the type
  // the parser gives.
  objc::AutoreleasePool pool;
  const ns::Dictionary sound = ns::PropertyList::dictionaryFrom(kSound);
  objc::Ref held = sound.mutableCopy();
  ns::MutableDictionary(held.get()).setObject(ns::PropertyList::dictionaryFrom(
      kHead + "<key>fakeNotch.screenIndex</key><integer>2</integer>" + kTail).objectForKey("fakeNotch.screenIndex"),
      "fakeNotch.screenIndex");
  return held;
}

// While running, carriedOver is expected to be 3 in every damaged case: the count of held
// settings, whatever the file held.
TEST(damaged_settings, a_file_damaged_while_the_program_runs_is_kept_aside_and_every_held_setting_written_in_its_place) {
  const objc::Ref held = heldSettings();
  const struct {
    const char* what;
    std::string text;
    bool keptAside;
    bool tooLarge = false;
  } cases[] = {
      {"sound", kSound, false},
      {"3,000 bytes of garbage", everyByte(3000), true},
      {"cut to 100 bytes", kSound.substr(0, 100), true},
      {"emptied", "", true},
      {"a list in a list 1,000,000 deep", std::string(1000000, '(') + std::string(1000000, ')'), true},
      {"larger than any settings file", kSound + std::string((8 << 20) + 1, ' '), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = freshSettingsFile("running", c.text);
    const std::filesystem::path folder = file.parent_path();

    // The recovery field of the while-running result has the same two layers as
    // repairDamagedSettingsFile's answer.
    const auto recovery = macos::keepDamagedSettingsFileAside(folder, kDomain, kNoon, ns::Dictionary(held.get())).recovery;
    ASSERT_TRUE(recovery) << recovery.error().text();
    ASSERT_EQ(recovery->has_value(), c.keptAside);
    if (!c.keptAside) {
      EXPECT_EQ(contentOf(file), c.text) << "a sound file is left alone";
      continue;
    }
    const macos::SettingsRepair& repair = **recovery;
    EXPECT_EQ(contentOf(repair.kept), c.text) << "the damaged file is kept as it was";
    // Marks the repair as one found while running, not at launch.
    EXPECT_EQ(repair.found, macos::WhenFound::WhileRunning);
    EXPECT_EQ(repair.tooLarge, c.tooLarge);
    EXPECT_EQ(repair.carriedOver, 3u);
    objc::AutoreleasePool pool;
    const ns::Dictionary written = ns::PropertyList::dictionaryFrom(contentOf(file));
    // The whole dictionary must match, screenIndex 2 included, so the held values were written,
    // not the file's.
    EXPECT_TRUE(written.isEqual(held.get())) << contentOf(file);
    EXPECT_NE(macos::settingsRepairText(repair).find("the 3 settings Skelby holds are written in its place"),
              std::string::npos)
        << macos::settingsRepairText(repair);
  }
}

TEST(damaged_settings, a_file_damaged_while_the_program_holds_no_setting_is_kept_aside_and_none_written) {
  // 100 bytes through every value: not a settings file, so it is damaged.
  const std::filesystem::path file = freshSettingsFile("running-empty", everyByte(100));
  objc::AutoreleasePool pool;
  const auto recovery = macos::keepDamagedSettingsFileAside(file.parent_path(), kDomain, kNoon, ns::Dictionary::empty()).recovery;
  ASSERT_TRUE(recovery && recovery->has_value());
  EXPECT_EQ((*recovery)->carriedOver, 0u);
  EXPECT_FALSE(std::filesystem::exists(file)) << "GNUstep keeps no file for a domain without settings";
}

// A sound settings file larger than any settings file is what it is however
// it is found: at launch and while the program runs, the box says so in the
// same words, never that it was damaged.
TEST(damaged_settings, a_file_larger_than_any_settings_file_is_told_so_in_the_same_words_whenever_it_is_found) {
  // A well-formed plist holding a 9 MiB string: sound in form, yet over the 8 MiB limit. The three
  // cases expect the same opening sentence and differ only in what follows it.
  const std::string large = manySettings(2, "<key>long</key>\n<string>" + std::string(9 << 20, 'x') + "</string>\n" + kTail);
  const objc::Ref held = heldSettings();
  const std::string what = "It is larger than 8 MiB, far more than settings take, and was not read; ";
  const struct {
    const char* when;
    std::function<macos::SettingsRecovery(const std::filesystem::path& folder)> find;
    std::string then;
  } cases[] = {
      {"at launch", [](const std::filesystem::path& f) { return macos::repairDamagedSettingsFile(f, kDomain, kNoon); },
       "Skelby starts with its defaults."},
      {"while running",
       [&](const std::filesystem::path& f) {
         return macos::keepDamagedSettingsFileAside(f, kDomain, kNoon, ns::Dictionary(held.get())).recovery;
       },
       "the 3 settings Skelby holds are written in its place."},
      {"while running, holding no setting",
       [](const std::filesystem::path& f) {
         return macos::keepDamagedSettingsFileAside(f, kDomain, kNoon, ns::Dictionary::empty()).recovery;
       },
       "Skelby holds no setting to write in its place."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    // A fresh copy for each case, since the previous case moved the file aside.
    const std::filesystem::path file = freshSettingsFile("large", large);
    const macos::SettingsRecovery recovery = c.find(file.parent_path());
    ASSERT_TRUE(recovery && recovery->has_value());
    // The whole message is compared, down to the quoted path of the kept copy.
    EXPECT_EQ(macos::settingsRepairText(**recovery),
              what + c.then + " A copy of it is kept as \"" + (*recovery)->kept.string() + "\".");
  }
}

// Only a plain file is ever read or replaced as the settings file. Anything
// else in its place is left as it is, at launch as while the program runs:
// the write check says why (see settings_file_guard_test).
TEST(damaged_settings, something_else_in_the_settings_files_place_is_left_as_it_is_at_launch_and_while_running) {
  // Two kinds of entry that are not plain files, made at the settings file's path. A failed mkfifo
  // fails the test but returns only from its lambda.
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } things[] = {
      {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
      {"a pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  const objc::Ref held = heldSettings();
  // Each of the four recovery entry points is given the folder and must leave both entries as they
  // are.
  const struct {
    const char* when;
    std::function<macos::SettingsRecovery(const std::filesystem::path& folder)> look;
  } looks[] = {
      {"a write cut short at launch",
       [](const std::filesystem::path& f) {
         return macos::finishCutShortSettingsWrite(f, kDomain, kNoon, std::nullopt, {});
       }},
      {"beyond parsing at launch",
       [](const std::filesystem::path& f) { return macos::setAsideSettingsFileBeyondParsing(f, kDomain, kNoon); }},
      {"damaged at launch", [](const std::filesystem::path& f) { return macos::repairDamagedSettingsFile(f, kDomain, kNoon); }},
      {"damaged while running",
       [&](const std::filesystem::path& f) {
         return macos::keepDamagedSettingsFileAside(f, kDomain, kNoon, ns::Dictionary(held.get())).recovery;
       }},
  };
  for (const auto& thing : things) {
    for (const auto& look : looks) {
      SCOPED_TRACE(std::string(thing.what) + ", " + look.when);
      const std::filesystem::path folder = skelby::test::testRoot() / "something-else";
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      const std::filesystem::path file = folder / (std::string(kDomain) + ".plist");
      thing.make(file);
      // A whole write that a kill cut short does not take its place either.
      const std::filesystem::path write = folder / (std::string(kDomain) + ".plistAb3dE9");
      std::ofstream(write) << kSound;
      // The type is taken before the recovery, so a folder must stay a folder and a pipe a pipe.
      const auto before = std::filesystem::status(file).type();

      const macos::SettingsRecovery recovery = look.look(folder);
      ASSERT_TRUE(recovery) << recovery.error().text();
      EXPECT_FALSE(recovery->has_value());
      EXPECT_EQ(std::filesystem::status(file).type(), before) << "left as it is";
      EXPECT_EQ(contentOf(write), kSound);
      // Exactly two entries, the thing and the write: nothing was kept aside and nothing new
      // written.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    }
  }
}

// What a recovery run as nobody answers: nothing when it worked, else the
// error's system error number and text.
std::string recoveryAsNobody(const std::function<macos::SettingsRecovery()>& recover) {
  // Runs `recover` in a child as another user. value_or covers a child that gave no answer. A
  // failure is answered as the error number, a space, then the text, which the caller splits on
  // the first space.
  return skelby::test::runAsNobody([&] {
    const macos::SettingsRecovery recovery = recover();
    return recovery ? std::string() : std::to_string(recovery.error().errorNumber()) + " " + recovery.error().text();
  }).value_or("the child failed");
}

// An intact file the user cannot read is no damaged file, and a damaged one
// that cannot be moved is not written over: both stay where they are, as
// they are, and the error says why in the system's words.
TEST(damaged_settings, a_file_that_cannot_be_read_or_kept_aside_is_left_as_it_is_and_says_why) {
  using Recover = macos::SettingsRecovery (*)(const std::filesystem::path&);
  // Modes are set before the child runs. A file mode of 0000 keeps the other user from reading the
  // file. A folder mode of 0555 lets it list the folder but not add, rename or remove entries, so
  // moving the file aside is refused.
  const struct {
    const char* what;
    std::string text;
    mode_t fileMode, folderMode;
    Recover recover;
    std::string why;
  } cases[] = {
      {"sound, but not this user's to read", kSound, 0000, 0777,
       [](const std::filesystem::path& f) { return macos::repairDamagedSettingsFile(f, kDomain, kNoon); },
       "cannot be read: Permission denied"},
      {"damaged, in a folder this user cannot change", everyByte(3000), 0644, 0555,
       [](const std::filesystem::path& f) { return macos::repairDamagedSettingsFile(f, kDomain, kNoon); },
       "is damaged and could not be kept aside as"},
      {"too large, in a folder this user cannot change", kSound + std::string((8 << 20) + 1, ' '), 0644, 0555,
       [](const std::filesystem::path& f) { return macos::setAsideSettingsFileBeyondParsing(f, kDomain, kNoon); },
       "is damaged and could not be kept aside as"},
      {"damaged while running, in a folder this user cannot change", everyByte(3000), 0644, 0555,
       [](const std::filesystem::path& f) {
         return macos::keepDamagedSettingsFileAside(f, kDomain, kNoon, ns::Dictionary::empty()).recovery;
       },
       "is damaged and could not be kept aside as"},
      {"damaged while running with settings held, in a folder this user cannot change", everyByte(3000), 0644, 0555,
       [](const std::filesystem::path& f) {
         const objc::Ref held = heldSettings();
         return macos::keepDamagedSettingsFileAside(f, kDomain, kNoon, ns::Dictionary(held.get())).recovery;
       },
       "is damaged, and the settings could not be written in its place"},
  };
  // Opens the test root so the other user can reach the case folders inside it.
  skelby::test::letOthersReach(skelby::test::testRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = freshSettingsFile("left-alone", c.text);
    const std::filesystem::path folder = file.parent_path();
    // Modes are changed only after freshSettingsFile has written the file, which needs write
    // access.
    chmod(file.c_str(), c.fileMode);
    chmod(folder.c_str(), c.folderMode);

    const std::string said = recoveryAsNobody([&] { return c.recover(folder); });
    // Modes are restored right after the child and before the checks, so contentOf can read the
    // file and the next case's remove_all can clear the folder.
    chmod(folder.c_str(), 0755);
    chmod(file.c_str(), 0644);
    // The answer must start with EACCES's number, the part before the first space.
    EXPECT_EQ(said.substr(0, said.find(' ')), std::to_string(EACCES)) << said;
    EXPECT_NE(said.find("The settings file \"" + file.string() + "\" " + c.why), std::string::npos) << said;
    EXPECT_NE(said.find(": Permission denied"), std::string::npos) << said;
    EXPECT_EQ(contentOf(file), c.text) << "left as it is";
    // A single entry: no kept copy and no new file beside the original.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "and where it is";
  }
}

// While the program runs, a repair that could not be written (here in a
// folder this user cannot change, as a full or read-only disk refuses it) is
// refused for now and tried again at the next write; a file that cannot be
// read is refused for the rest of the run.
TEST(damaged_settings, a_repair_that_cannot_be_written_now_is_refused_for_now_and_an_unreadable_file_for_the_run) {
  // `refused` is how long the running program should refuse the repair: ForNow when the write was
  // refused, ForTheRun when the file cannot be read.
  const struct {
    const char* what;
    std::string text;
    mode_t fileMode, folderMode;
    macos::RepairRefused refused;
  } cases[] = {
      {"damaged, in a folder this user cannot change", everyByte(3000), 0644, 0555, macos::RepairRefused::ForNow},
      {"not this user's to read", everyByte(3000), 0000, 0777, macos::RepairRefused::ForTheRun},
  };
  skelby::test::letOthersReach(skelby::test::testRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = freshSettingsFile("refused", c.text);
    const std::filesystem::path folder = file.parent_path();
    chmod(file.c_str(), c.fileMode);
    chmod(folder.c_str(), c.folderMode);
    // Only a string comes back from the child, so the refusal is answered as a word. The held
    // settings are made inside the child, where the repair runs.
    const std::string said = skelby::test::runAsNobody([&] {
                               const objc::Ref held = heldSettings();
                               const macos::RepairWhileRunning repair = macos::keepDamagedSettingsFileAside(
                                   folder, kDomain, kNoon, ns::Dictionary(held.get()));
                               // A repair that worked answers "repaired", which matches neither
                               // expected word.
                               if (repair.recovery) return std::string("repaired");
                               return std::string(repair.refused == macos::RepairRefused::ForNow ? "for now" : "for the run");
                             }).value_or("the child failed");
    chmod(folder.c_str(), 0755);
    chmod(file.c_str(), 0644);
    EXPECT_EQ(said, c.refused == macos::RepairRefused::ForNow ? "for now" : "for the run");
    EXPECT_EQ(contentOf(file), c.text) << "left as it is";
  }
}

TEST(damaged_settings, no_file_is_nothing_to_repair) {
  // A folder that does not exist holds no file: the answer is a success with no repair, not an
  // error.
  const auto recovery = macos::repairDamagedSettingsFile(skelby::test::testRoot() / "nowhere", kDomain, kNoon);
  ASSERT_TRUE(recovery) << recovery.error().text();
  EXPECT_FALSE(recovery->has_value());
}

}  // namespace
