#pragma once
// What can stand in a file's place without being a plain file, as the tests
// of the settings file put it there: how to make each, the type it keeps,
// and the words the program says of it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skelby::test {

struct NotAPlainFile {
  const char* what;
  std::function<void(const std::filesystem::path&)> make;
  std::filesystem::file_type type;
  std::string why;  // how the program's sentence about it ends
};

// A folder and a named pipe.
inline std::vector<NotAPlainFile> notPlainFiles() {
  return {
      {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
       std::filesystem::file_type::directory, "is a folder, not a file."},
      {"a pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       std::filesystem::file_type::fifo, "is not a plain file."},
  };
}

}  // namespace skelby::test
