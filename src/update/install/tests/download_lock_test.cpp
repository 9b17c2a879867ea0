/*
 * Takes DownloadLock in a folder of its own under the temporary directory and checks that only one
 * holder exists at a time, even after a move, that the lock file is readable and writable by its
 * owner alone, and that the lock is free again once its holder is gone. It then puts a symbolic
 * link, a pipe and a folder at the lock's name in turn and expects each take to fail, without
 * creating the link's target and without blocking on the pipe.
 */
#include "update/install/DownloadLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace update;
namespace fs = std::filesystem;

TEST(download_lock, one_holder_at_a_time_and_its_file_only_for_the_user) {
  // The process id in the name keeps two runs at once from sharing a lock.
  const fs::path folder = fs::temp_directory_path() / ("download_lock_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  {
    base::Result<DownloadLock> first = DownloadLock::take(folder, "Skelby");
    ASSERT_TRUE(first.ok()) << first.error().text();
    const base::Result<DownloadLock> second = DownloadLock::take(folder, "Skelby");
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().text(), "Another copy of Skelby is downloading an update. Try again once it has finished.");
    struct stat info {};
    ASSERT_EQ(::stat((folder / kDownloadLockName).c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Moved, it is still one holder.
    DownloadLock moved = std::move(*first);
    // Both the moved-from and the moved-to lock end at the closing brace, so the take below
    // succeeds only if the lock is released there.
    EXPECT_FALSE(DownloadLock::take(folder, "Skelby").ok());
  }
  // This lock is a temporary that ends with the statement, so the lock file can be replaced just
  // below.
  EXPECT_TRUE(DownloadLock::take(folder, "Skelby").ok());
  // A link in the lock's place is not followed.
  fs::remove(folder / kDownloadLockName);
  fs::create_symlink(folder / "elsewhere", folder / kDownloadLockName);
  EXPECT_FALSE(DownloadLock::take(folder, "Skelby").ok());
  // The link's target is never created, so the take did not open through the link.
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));
  // Nor is a pipe or a folder there waited on or taken for a lock.
  fs::remove(folder / kDownloadLockName);
  // A plain open of a pipe blocks until its other end opens, so the take below returns only if it
  // does not wait on the pipe.
  ASSERT_EQ(::mkfifo((folder / kDownloadLockName).c_str(), 0600), 0);
  const base::Result<DownloadLock> onAPipe = DownloadLock::take(folder, "Skelby");
  ASSERT_FALSE(onAPipe.ok());
  EXPECT_EQ(onAPipe.error().text(),
            "The download lock " + (folder / kDownloadLockName).string() + " is not a file. Remove it and try again.");
  fs::remove(folder / kDownloadLockName);
  fs::create_directory(folder / kDownloadLockName);
  EXPECT_FALSE(DownloadLock::take(folder, "Skelby").ok());
  fs::remove_all(folder);
}
