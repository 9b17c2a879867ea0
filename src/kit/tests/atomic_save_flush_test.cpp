// An atomic save reaches the disk in the order that survives a power loss:
// the new file is flushed before it is renamed over the old one, and the
// destination's folder, which holds the rename, after. This executable stands
// in for the C library's fsync to watch what is flushed and when.

#include "kit/AtomicSave.h"

#include "FileContents.h"
#include "IsolatedSettings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Flush {
  fs::path item;
  std::string destinationContent;  // what the save's destination held then
};

fs::path watchedDestination;
std::vector<Flush> flushes;

}  // namespace

// Records each flush and what the watched destination held at that moment,
// then flushes for real.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  std::error_code ignored;
  const fs::path item = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
  if (!watchedDestination.empty()) {
    flushes.push_back({item, fs::exists(watchedDestination, ignored) ? skelby::test::contentOf(watchedDestination) : ""});
  }
  return real(fd);
}

namespace {

TEST(atomic_save_flush, new_file_before_the_rename_and_its_folder_after) {
  const fs::path folder = skelby::test::testRoot() / "durable";
  fs::create_directories(folder);
  const fs::path file = folder / "state.json";
  std::ofstream(file) << "old";
  watchedDestination = file;
  const auto written = Pelkit::writeToFile({{"saved", true}}, file, Pelkit::JsonLayout::Compact);
  ASSERT_TRUE(written) << written.error().text();
  watchedDestination.clear();

  const std::string saved = R"({"saved":true})";
  const auto newFileFlushed = std::find_if(flushes.begin(), flushes.end(), [&](const Flush& f) {
    return f.item.filename() == "state.json" && f.item.parent_path() != folder;
  });
  ASSERT_NE(newFileFlushed, flushes.end()) << "the new file was never flushed";
  EXPECT_EQ(newFileFlushed->destinationContent, "old") << "flushed only after it replaced the old file";
  const auto folderFlushed = std::find_if(newFileFlushed, flushes.end(), [&](const Flush& f) {
    return f.item == folder && f.destinationContent == saved;
  });
  EXPECT_NE(folderFlushed, flushes.end()) << "the destination's folder was not flushed after the rename";
}

}  // namespace
