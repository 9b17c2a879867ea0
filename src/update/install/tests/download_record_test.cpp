// The record of the download under way: written whole beside the lock,
// read back only when it is one that was written whole, and what it names
// cleared only when it was made for the recorded destination.
#include "DiskReplacingFiles.h"
#include "update/install/DownloadRecord.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace update;
namespace fs = std::filesystem;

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
  void writeRecord(const std::string& bytes) { std::ofstream(folder / kDownloadRecordName, std::ios::binary) << bytes; }

  fs::path root = fs::temp_directory_path() / ("download_record_" + std::to_string(::getpid()));
  fs::path folder = root / "Updates";
};

}  // namespace

TEST_F(download_record, a_download_is_remembered_whole_until_it_is_forgotten) {
  const DownloadLock held = lock();
  EXPECT_EQ(recordedDownload(held), std::nullopt);
  const DownloadUnderWay download{"/home/ada/Downloads/skelby_9.0_amd64.deb",
                                  "/home/ada/Downloads/.skelby_9.0_amd64.deb.saving-a1B2c3"};
  ASSERT_TRUE(rememberDownload(held, download).ok());
  EXPECT_EQ(recordedDownload(held), download);
  struct stat status {};
  ASSERT_EQ(::stat((folder / kDownloadRecordName).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Written aside and renamed over: nothing else is left beside the lock.
  EXPECT_FALSE(fs::exists(folder / (std::string(kDownloadRecordName) + ".new")));
  // A name with a line end in it is a name like another.
  const DownloadUnderWay odd{"/home/ada/odd\nname.deb", "/home/ada/.odd\nname.deb.saving-a1B2c3"};
  ASSERT_TRUE(rememberDownload(held, odd).ok());
  EXPECT_EQ(recordedDownload(held), odd);
  forgetDownload(held);
  EXPECT_EQ(recordedDownload(held), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / kDownloadRecordName));
}

// A record that was not written whole, or not by this program, names nothing.
TEST_F(download_record, a_record_that_is_not_whole_names_nothing) {
  const DownloadLock held = lock();
  using namespace std::string_literals;
  const struct {
    const char* title;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short in the first path", "/home/ada/Downloads/skelby"},
      {"cut short in the second path", "/home/ada/Downloads/skelby.deb\0/home/ada/Downl"s},
      {"one path too many", "/a.deb\0/.a.deb.saving-a1B2c3\0/b\0"s},
      {"a relative path", "a.deb\0/.a.deb.saving-a1B2c3\0"s},
      {"an empty path", "\0/.a.deb.saving-a1B2c3\0"s},
      {"larger than a record may be", "/" + std::string(kMaximumDownloadRecordSize, 'a') + "\0/b\0"s},
  };
  for (const auto& c : cases) {
    writeRecord(c.bytes);
    EXPECT_EQ(recordedDownload(held), std::nullopt) << c.title;
  }
  // A link in the record's place is not followed.
  fs::remove(folder / kDownloadRecordName);
  std::ofstream(root / "elsewhere", std::ios::binary) << "/a.deb" << '\0' << "/.a.deb.saving-a1B2c3" << '\0';
  fs::create_symlink(root / "elsewhere", folder / kDownloadRecordName);
  EXPECT_EQ(recordedDownload(held), std::nullopt) << "a link";
}

TEST_F(download_record, a_record_that_cannot_be_written_says_why) {
  const DownloadLock held = lock();
  fs::create_directory(folder / (std::string(kDownloadRecordName) + ".new"));
  const base::Result<void> noted = rememberDownload(held, {"/a.deb", "/.a.deb.saving-a1B2c3"});
  ASSERT_FALSE(noted.ok());
  EXPECT_EQ(noted.error().text(), "The download cannot be noted in " + (folder / kDownloadRecordName).string() +
                                      ".new: Is a directory");
  EXPECT_EQ(noted.error().errorNumber(), EISDIR);
  EXPECT_EQ(recordedDownload(held), std::nullopt);
}

// What a killed download left goes with its record: the partial folder it
// names beside its destination, and only a folder made for that destination.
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
  EXPECT_EQ(clearUnfinishedDownload(held, files), std::nullopt) << "no record, nothing to clear";
  ASSERT_TRUE(rememberDownload(held, {destination, *partial}).ok());
  EXPECT_EQ(clearUnfinishedDownload(held, files), (DownloadUnderWay{destination, *partial}));
  EXPECT_FALSE(fs::exists(*partial));
  EXPECT_EQ(std::distance(fs::directory_iterator(saved), fs::directory_iterator()), 1) << "the user's file only";
  EXPECT_EQ(recordedDownload(held), std::nullopt);

  // A record naming any other folder removes nothing, and goes.
  ASSERT_TRUE(rememberDownload(held, {destination, documents}).ok());
  clearUnfinishedDownload(held, files);
  EXPECT_TRUE(fs::exists(documents / "letter.txt"));
  EXPECT_EQ(recordedDownload(held), std::nullopt);
}
