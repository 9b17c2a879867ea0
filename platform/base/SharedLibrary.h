#pragma once
// A shared library opened at run time by its soname, for one that only some
// runs need: opened on first use, it and the libraries it brings cost a run
// that never uses it neither start-up time nor memory. Its functions are
// typed by the caller, from the library's own declarations
// (decltype(&::function)), so nothing is declared by hand.

#include "Result.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace base {

// A library that cannot be opened, or lacks a function asked of it; the text
// names which and why.
class SharedLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SharedLibrary {
 public:
  // Opens the library with every symbol bound at once and kept to itself;
  // SharedLibraryError when it cannot be opened. Closed with this object.
  explicit SharedLibrary(std::string soname);

  const std::string& soname() const noexcept { return soname_; }

  // Sets `function` to the library's function of that name;
  // SharedLibraryError when the library has none.
  template <typename Function>
  void bind(Function& function, const char* name) const {
    static_assert(std::is_function_v<std::remove_pointer_t<Function>>, "bind a pointer to a function");
    function = reinterpret_cast<Function>(address(name));
  }

 private:
  struct Close {
    void operator()(void* handle) const;
  };
  void* address(const char* name) const;

  std::string soname_;
  std::unique_ptr<void, Close> handle_;
};

// The library object that `make` builds with `new` (a class that holds a
// SharedLibrary and the functions bound from it), made by the first call that
// succeeds and never destroyed: its functions may still be called while the
// program ends. When it cannot be made, the reason, and the next call tries
// again. Each library's get() answers through this, so every one fails alike.
template <typename Make>
auto loadedOnce(Make make) -> Result<decltype(make())> {
  try {
    static const auto library = make();
    return library;
  } catch (const SharedLibraryError& error) {
    return Error(error.what());
  }
}

// The definition of `name` that comes after this program's own in the
// loader's search order (RTLD_NEXT), for a function the program interposes
// and then calls on to; null where nothing further defines it. Never throws:
// the interposers ask for it while a throw is under way.
void* nextDefinitionAddress(const char* name) noexcept;

template <typename Function>
Function nextDefinition(const char* name) noexcept {
  static_assert(std::is_function_v<std::remove_pointer_t<Function>>, "look up a pointer to a function");
  return reinterpret_cast<Function>(nextDefinitionAddress(name));
}

}  // namespace base
