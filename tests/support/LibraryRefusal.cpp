/*
 * Replaces the C library's dlopen for the whole program: a call naming the string a live
 * LibraryRefusal stored in `refused` returns null, and every other call goes to the next dlopen,
 * found through dlsym.
 */
#include "LibraryRefusal.h"

#include <dlfcn.h>

#include <atomic>
#include <utility>

namespace {

// The refused name; read by dlopen on any thread.
std::atomic<const std::string*> refused{nullptr};

}  // namespace

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  // Looked up on the first call and kept for every later one.
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  const std::string* name = refused.load();
  if (file != nullptr && name != nullptr && *name == file) return nullptr;
  return real(file, mode);
}

namespace skelby::test {

LibraryRefusal::LibraryRefusal(std::string soname) : soname_(std::move(soname)) { refused.store(&soname_); }

LibraryRefusal::~LibraryRefusal() { refused.store(nullptr); }

}  // namespace skelby::test
