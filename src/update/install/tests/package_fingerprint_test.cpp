/*
 * Checks that createFileHASH streams a file into an HMAC-SHA256 whose base64 text matches the
 * openssl command line, that unreadable paths give an error with errno and its reason, and that
 * base64Lines wraps its output. The helpers write inputs into one temp folder per process and run
 * openssl through a shell pipe.
 */
#include "update/install/PackageFingerprint.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

using namespace update;

namespace {

std::filesystem::path testFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("package_fingerprint_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path writeFile(const std::string& name, const std::string& content) {
  const std::filesystem::path file = testFolder() / name;
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

// The publisher's own way to make a release's "h": OpenSSL's command line.
std::string opensslFingerprint(const std::filesystem::path& file, const std::string& key) {
  // -binary gives base64 the 32 raw HMAC bytes and -w0 keeps them on one line with no newline;
  // single quotes keep spaces in the key and path whole.
  const std::string command = "openssl dgst -sha256 -hmac '" + key + "' -binary '" + file.string() + "' | base64 -w0";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  std::string output;
  std::array<char, 256> buffer{};
  while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) output += buffer.data();
  return output;
}

}  // namespace

TEST(package_fingerprint, streams_the_file_into_the_same_hmac_sha256_as_openssl) {
  std::string large;
  // Two full chunks plus 77 bytes leave a partial last read, so any slip at a chunk edge or the
  // tail would differ from openssl.
  for (std::size_t i = 0; i < kFingerprintChunkSize * 2 + 77; ++i) large += static_cast<char>(i * 131 % 251);
  const std::filesystem::path files[] = {writeFile("empty", ""), writeFile("small", "what do ya want for nothing?"),
                                         writeFile("large", large)};
  for (const std::string& key : {std::string(kPackageFingerprintKey), std::string("another key")}) {
    for (const std::filesystem::path& file : files) {
      SCOPED_TRACE(file.filename().string() + " with " + key);
      const base::Result<std::string> fingerprint = createFileHASH(file, key);
      ASSERT_TRUE(fingerprint.ok()) << fingerprint.error().text();
      const std::string expected = opensslFingerprint(file, key);
      // 32 bytes in base64 take 44 characters with one '=' pad; another length means openssl
      // failed or wrapped its output.
      ASSERT_EQ(expected.size(), 44u);
      EXPECT_EQ(*fingerprint, expected);
    }
  }
}

TEST(package_fingerprint, of_an_unreadable_file_names_the_reason) {
  const base::Result<std::string> missing = createFileHASH(testFolder() / "nothing here");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(), "Unable to read the file: 2 No such file or directory");
  const base::Result<std::string> folder = createFileHASH(testFolder());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().text(), "Unable to read the file: 21 Is a directory");
}

TEST(package_fingerprint, base64_breaks_lines_after_76_characters) {
  EXPECT_EQ(base64Lines(""), "");
  // 57 bytes fill exactly one 76-character line with no break; a 58th byte starts a second line
  // after CRLF, padded as AA==.
  EXPECT_EQ(base64Lines(std::string(57, '\0')), std::string(76, 'A'));
  EXPECT_EQ(base64Lines(std::string(58, '\0')), std::string(76, 'A') + "\r\nAA==");
}
