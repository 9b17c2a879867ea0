#pragma once
// A library missing from the system, for the code that loads it on first
// use: while a LibraryRefusal lives, dlopen of that name fails as for a
// library that is not installed. A test program that links this stands in
// for the C library's dlopen (every other name is opened as usual), so only
// the programs that test a missing library link it.

#include <string>

namespace skelby::test {

class LibraryRefusal {
 public:
  explicit LibraryRefusal(std::string soname);
  ~LibraryRefusal();
  LibraryRefusal(const LibraryRefusal&) = delete;
  LibraryRefusal& operator=(const LibraryRefusal&) = delete;

 private:
  std::string soname_;
};

}  // namespace skelby::test
