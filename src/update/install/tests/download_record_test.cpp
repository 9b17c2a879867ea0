// The record of the download under way: written whole beside the lock,
// read back only when it is one that was written whole, never waited on
// when something else stands in its place, and what it names cleared only
// when it holds what the download left.
#include "DiskReplacingFiles.h"
#include "update/install/DownloadRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <future>
#include <string>

using namespace update;
namespace fs = std::filesystem;

namespace update {
// A failure shows the two paths.
void PrintTo(const DownloadUnderWay& download, std::ostream* out) {
  *out << download.destination << " in " << download.partialFolder;
}
}  // namespace update

namespace {

class download_record : public ::testing::Test {
 protected:
  download_record() { fs::create_directories(folder); }
  ~download_record() override { fs::remove_all(root); }

  DownloadLock lock() {
    base::Result<DownloadLock> taken = DownloadLock::take(folder, "Skelby");
    if (!taken) throw std::runtime_error(taken.error().text());
    return std::move(*taken);
  }
  fs::path record() const { return folder / kDownloadRecordName; }
  void writeRecord(const std::string& bytes) { std::ofstream(record(), std::ios::binary) << bytes; }

  // The record read back; none when there is none or it is not one.
  static std::optional<DownloadUnderWay> recorded(const DownloadLock& held) {
    return recordedDownload(held).valueOr(std::nullopt);
  }
  // Why what stands in the record's place is not one; empty when it is one or there is none.
  static std::string whyNot(const DownloadLock& held) {
    const base::Result<std::optional<DownloadUnderWay>> read = recordedDownload(held);
    return read ? std::string() : read.error().text();
  }

  // Runs `step` while a pipe stands at `pipe`: true when it ends without a
  // reader or writer at the other end. A step that waits on the pipe is let
  // go (the pipe opened at both ends) so that the test can end.
  static bool endsBeside(const fs::path& pipe, const std::function<void()>& step) {
    std::future<void> done = std::async(std::launch::async, step);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
    const int release = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    done.wait();
    ::close(release);
    return false;
  }

  fs::path root = fs::temp_directory_path() / ("download_record_" + std::to_string(::getpid()));
  fs::path folder = root / "Updates";
};

}  // namespace

TEST_F(download_record, a_download_is_remembered_whole_until_it_is_forgotten) {
  const DownloadLock held = lock();
  EXPECT_EQ(recorded(held), std::nullopt);
  EXPECT_EQ(whyNot(held), "") << "no record is no error";
  const DownloadUnderWay download{"/home/ada/Downloads/skelby_9.0_amd64.deb",
                                  "/home/ada/Downloads/.skelby_9.0_amd64.deb.saving-a1B2c3"};
  ASSERT_TRUE(rememberDownload(held, download).ok());
  EXPECT_EQ(recorded(held), download);
  struct stat status {};
  ASSERT_EQ(::stat(record().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Written aside and renamed over: nothing else is left beside the lock.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "the lock and the record";
  // A name with a line end in it is a name like another.
  const DownloadUnderWay odd{"/home/ada/odd\nname.deb", "/home/ada/.odd\nname.deb.saving-a1B2c3"};
  ASSERT_TRUE(rememberDownload(held, odd).ok());
  EXPECT_EQ(recorded(held), odd);
  forgetDownload(held);
  EXPECT_EQ(recorded(held), std::nullopt);
  EXPECT_FALSE(fs::exists(record()));
}

// A record that was not written whole, or not by this program, names
// nothing, and says why; clearing then removes it, so it is told once.
TEST_F(download_record, a_record_that_is_not_whole_names_nothing) {
  const DownloadLock held = lock();
  test::DiskReplacingFiles files;
  using namespace std::string_literals;
  const std::string notTwoPaths = "\"" + record().string() + "\" is not a record of a download: not two paths.";
  const struct {
    const char* title;
    std::string bytes;
    std::string why;
  } cases[] = {
      {"empty", "", notTwoPaths},
      {"cut short in the first path", "/home/ada/Downloads/skelby", notTwoPaths},
      {"cut short in the second path", "/home/ada/Downloads/skelby.deb\0/home/ada/Downl"s, notTwoPaths},
      {"one path too many", "/a.deb\0/.a.deb.saving-a1B2c3\0/b\0"s, notTwoPaths},
      {"a relative path", "a.deb\0/.a.deb.saving-a1B2c3\0"s,
       "\"" + record().string() + "\" is not a record of a download: a path is not a whole one."},
      {"an empty path", "\0/.a.deb.saving-a1B2c3\0"s,
       "\"" + record().string() + "\" is not a record of a download: a path is not a whole one."},
      {"larger than a record may be", "/" + std::string(kMaximumDownloadRecordSize, 'a') + "\0/b\0"s,
       "The record of a download cannot be read: \"" + record().string() + "\" is larger than 8194 bytes"},
  };
  for (const auto& c : cases) {
    writeRecord(c.bytes);
    EXPECT_EQ(recorded(held), std::nullopt) << c.title;
    EXPECT_EQ(whyNot(held), c.why) << c.title;
    const ClearedDownload cleared = clearUnfinishedDownload(held, files);
    EXPECT_EQ(cleared.removed, std::nullopt) << c.title;
    EXPECT_EQ(cleared.left ? cleared.left->text() : "", c.why) << c.title;
    EXPECT_FALSE(fs::exists(record())) << c.title;
  }
}

// Whatever else stands in the record's place, a pipe above all, is neither
// opened nor removed: a launch says what it is and goes on, and a download
// still starts, its record taking that place.
TEST_F(download_record, what_is_not_a_file_in_the_records_place_is_not_waited_on) {
  const DownloadLock held = lock();
  test::DiskReplacingFiles files;
  std::ofstream(root / "elsewhere", std::ios::binary) << "/a.deb" << '\0' << "/.a.deb.saving-a1B2c3" << '\0';
  const std::string notAFile = "\"" + record().string() + "\" is not a record of a download: not a file.";
  const struct {
    const char* title;
    std::function<void()> make;
    bool downloadStarts;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(record().c_str(), 0600), 0); }, true},
      {"a link to a record", [&] { fs::create_symlink(root / "elsewhere", record()); }, true},
      {"a folder", [&] { fs::create_directory(record()); }, false},
  };
  const DownloadUnderWay download{"/a.deb", "/.a.deb.saving-a1B2c3"};
  for (const auto& c : cases) {
    c.make();
    ClearedDownload cleared;
    ASSERT_TRUE(endsBeside(record(), [&] { cleared = clearUnfinishedDownload(held, files); })) << c.title;
    EXPECT_EQ(cleared.removed, std::nullopt) << c.title;
    EXPECT_EQ(cleared.left ? cleared.left->text() : "", notAFile) << c.title;
    EXPECT_TRUE(fs::exists(fs::symlink_status(record()))) << c.title << " stays";
    forgetDownload(held);
    EXPECT_TRUE(fs::exists(fs::symlink_status(record()))) << c.title << " stays";

    base::Result<void> noted = base::Error("not tried");
    ASSERT_TRUE(endsBeside(record(), [&] { noted = rememberDownload(held, download); })) << c.title;
    if (c.downloadStarts) {
      EXPECT_TRUE(noted.ok()) << c.title << ": " << noted.error().text();
      EXPECT_EQ(recorded(held), download) << c.title;
      forgetDownload(held);
    } else {
      ASSERT_FALSE(noted.ok()) << c.title;
      EXPECT_EQ(noted.error().text(), "The folder \"" + record().string() +
                                          "\" stands where the download keeps its record. Remove it and try again.");
    }
    fs::remove_all(record());
  }
  EXPECT_TRUE(fs::exists(root / "elsewhere")) << "a link's file is not touched";
}

// A writer killed before its rename left its file aside: rememberDownload
// never opens an existing name there (a pipe at any such name is not waited
// on), and clearing removes the files it left, and only files.
TEST_F(download_record, what_a_killed_writer_left_aside_is_cleared) {
  const DownloadLock held = lock();
  test::DiskReplacingFiles files;
  const std::string name = kDownloadRecordName;
  for (const char* aside : {".new", "a1B2c3", "XXXXXX"}) ASSERT_EQ(::mkfifo((folder / (name + aside)).c_str(), 0600), 0);
  ASSERT_TRUE(endsBeside(folder / (name + ".new"), [&] {
    EXPECT_TRUE(rememberDownload(held, {"/a.deb", "/.a.deb.saving-a1B2c3"}).ok());
  }));
  for (const char* aside : {".new", "a1B2c3", "XXXXXX"}) fs::remove(folder / (name + aside));

  std::ofstream(folder / (name + "Q9z0Ab")) << "/a.deb";
  std::ofstream(folder / (name + ".new")) << "/a.deb";
  ASSERT_EQ(::mkfifo((folder / (name + "p1p2p3")).c_str(), 0600), 0);
  std::ofstream(folder / (name + "-notes")) << "someone's";
  std::ofstream(folder / (name + "ab.def")) << "someone's";
  clearUnfinishedDownload(held, files);
  EXPECT_FALSE(fs::exists(folder / (name + "Q9z0Ab")));
  EXPECT_FALSE(fs::exists(folder / (name + ".new")));
  EXPECT_TRUE(fs::exists(folder / (name + "p1p2p3"))) << "a pipe is not the writer's";
  EXPECT_TRUE(fs::exists(folder / (name + "-notes")));
  EXPECT_TRUE(fs::exists(folder / (name + "ab.def")));
}

// What a killed download left goes with its record: the partial folder it
// names beside its destination, and only a folder made for that destination
// that holds nothing but what the download wrote.
TEST_F(download_record, clearing_removes_the_recorded_partial_folder_and_nothing_else) {
  test::DiskReplacingFiles files;
  const fs::path saved = root / "Saved";
  fs::create_directories(saved);
  const fs::path destination = saved / "skelby_9.0_amd64.deb";
  std::ofstream(destination) << "the user's file";
  const base::Result<fs::path> partial = files.replacementFolder(destination);
  ASSERT_TRUE(partial.ok());
  std::ofstream(*partial / destination.filename()) << std::string(240 * 1024, 'p');
  const fs::path documents = root / "Documents";
  fs::create_directories(documents);
  std::ofstream(documents / "letter.txt") << "keep me";

  const DownloadLock held = lock();
  const ClearedDownload nothing = clearUnfinishedDownload(held, files);
  EXPECT_EQ(nothing.removed, std::nullopt) << "no record, nothing to clear";
  EXPECT_FALSE(nothing.left.has_value());
  ASSERT_TRUE(rememberDownload(held, {destination, *partial}).ok());
  const ClearedDownload cleared = clearUnfinishedDownload(held, files);
  EXPECT_EQ(cleared.removed, (DownloadUnderWay{destination, *partial}));
  EXPECT_FALSE(cleared.left.has_value());
  EXPECT_FALSE(fs::exists(*partial));
  EXPECT_EQ(std::distance(fs::directory_iterator(saved), fs::directory_iterator()), 1) << "the user's file only";
  EXPECT_EQ(recorded(held), std::nullopt);

  // A record naming any other folder removes nothing, says so, and goes.
  ASSERT_TRUE(rememberDownload(held, {destination, documents}).ok());
  const ClearedDownload elsewhere = clearUnfinishedDownload(held, files);
  EXPECT_EQ(elsewhere.removed, std::nullopt);
  EXPECT_TRUE(elsewhere.left.has_value());
  EXPECT_TRUE(fs::exists(documents / "letter.txt"));
  EXPECT_EQ(recorded(held), std::nullopt);

  // A folder of the user's own that now bears the leftover's name keeps what it holds.
  const fs::path users = saved / (".skelby_9.0_amd64.deb.saving-" + std::string("Mine00"));
  fs::create_directories(users);
  std::ofstream(users / "plans.txt") << "keep me";
  std::ofstream(users / destination.filename()) << "a file of that name too";
  ASSERT_TRUE(rememberDownload(held, {destination, users}).ok());
  const ClearedDownload mine = clearUnfinishedDownload(held, files);
  EXPECT_EQ(mine.removed, std::nullopt);
  ASSERT_TRUE(mine.left.has_value());
  EXPECT_EQ(mine.left->text(), "The folder \"" + users.string() +
                                   "\" is left as it is: it holds \"plans.txt\", which no download leaves.");
  EXPECT_TRUE(fs::exists(users / "plans.txt"));
  EXPECT_TRUE(fs::exists(users / destination.filename()));
  EXPECT_EQ(recorded(held), std::nullopt) << "told once";
}
