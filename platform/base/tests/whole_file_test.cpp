/*
 * Checks readWholeFile, which reads a file's bytes up to a byte limit and returns them as a
 * Result. It also checks systemFileText, which reads /proc files and gives an empty string when it
 * cannot. fileHolding writes each test file under the test root.
 */
#include "base/WholeFile.h"

#include "IsolatedSettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace base {
namespace {

fs::path fileHolding(const char* name, const std::string& text) {
  const fs::path file = skelby::test::testRoot() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// The limit is inclusive: a 70000-byte file reads with a limit of 70000 and is refused with 69999,
// and the error names the limit.
TEST(whole_file, a_file_up_to_the_limit_is_read_whole_and_a_larger_one_refused) {
  const std::string bytes(70000, 'x');  // more than one read
  const fs::path file = fileHolding("seventy-thousand", bytes);
  const auto exact = readWholeFile(file, bytes.size());
  ASSERT_TRUE(exact.ok()) << exact.error().text();
  EXPECT_EQ(*exact, bytes);
  const auto over = readWholeFile(file, bytes.size() - 1);
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().text().find("larger than 69999 bytes"), std::string::npos) << over.error().text();

  // An empty file within a limit of 0 succeeds, and NUL bytes inside a file are kept.
  EXPECT_EQ(readWholeFile(fileHolding("empty", ""), 0).valueOr(std::string("failed")), "");
  EXPECT_EQ(readWholeFile(fileHolding("binary", std::string("a\0b", 3)), 3).valueOr(std::string()),
            std::string("a\0b", 3));
}

TEST(whole_file, what_is_not_a_readable_file_is_refused_at_once) {
  const auto missing = readWholeFile(skelby::test::testRoot() / "missing", 10);
  ASSERT_FALSE(missing.ok());
  // A missing file's error carries the system error number.
  EXPECT_EQ(missing.error().errorNumber(), ENOENT);

  // A pipe without a writer would block an open; a device would never end.
  const fs::path pipe = skelby::test::testRoot() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The test root itself is a directory and is refused like the FIFO and /dev/zero, even under a
  // generous limit.
  for (const fs::path& refused : {pipe, fs::path("/dev/zero"), skelby::test::testRoot()}) {
    const auto read = readWholeFile(refused, 1 << 20);
    EXPECT_FALSE(read.ok()) << refused;
  }
}

TEST(whole_file, system_files_that_state_no_size_are_read_whole) {
  // /proc states a size of 0 for its files.
  const std::string stat = systemFileText("/proc/self/stat");
  EXPECT_NE(stat.find(") "), std::string::npos) << stat;
  EXPECT_EQ(stat.back(), '\n');
  // A /proc file that does not exist gives an empty string, not an error.
  EXPECT_EQ(systemFileText("/proc/self/no-such-file"), "");
}

}  // namespace
}  // namespace base
