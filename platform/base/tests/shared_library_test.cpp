// A library opened at run time gives its functions typed as declared, and a
// library or function that is not there is an error that names it, never a
// null function to call.
#include "base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace base {
namespace {

// bind takes a function pointer by reference and sets it from the library's symbol of that name.
// The pointer's declared type, here strlen's own, decides how the call is made.
TEST(shared_library, a_bound_function_is_the_library_s_own) {
  const SharedLibrary library("libc.so.6");
  EXPECT_EQ(library.soname(), "libc.so.6");
  decltype(&::strlen) length = nullptr;
  library.bind(length, "strlen");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("three"), 5u);
}

// Each case expects what() to start with the given prefix and to go on past it with the loader's
// reason. A case with no function already fails in the constructor.
TEST(shared_library, what_is_missing_is_an_error_that_names_it) {
  const struct {
    const char* soname;
    const char* function;
    const char* message;
  } cases[] = {
      {"libskelby-absent.so.1", nullptr, "Cannot load libskelby-absent.so.1: "},
      {"libc.so.6", "skelby_absent_function", "libc.so.6 has no skelby_absent_function: "},
  };
  for (const auto& c : cases) {
    try {
      const SharedLibrary library(c.soname);
      decltype(&::strlen) function = nullptr;
      if (c.function != nullptr) library.bind(function, c.function);
      // Reached only when nothing threw, which fails the case, since each one expects an error.
      ADD_FAILURE() << c.message << "was not reported";
    } catch (const SharedLibraryError& error) {
      const std::string text = error.what();
      EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
      EXPECT_GT(text.size(), std::strlen(c.message)) << "the loader's own reason follows";
    }
  }
}

// loadedOnce keeps a successful result and calls make again only while earlier calls threw. Here
// the first call fails, the second succeeds, and the third returns the kept pointer without
// calling make, so attempts ends at 2.
TEST(shared_library, a_library_that_fails_to_load_is_tried_again_and_once_loaded_kept) {
  int attempts = 0;
  bool installed = false;
  static const int library = 0;
  const auto make = [&]() -> const int* {
    ++attempts;
    if (!installed) throw SharedLibraryError("Cannot load libskelby-absent.so.1: not found");
    return &library;
  };
  const Result<const int*> missing = loadedOnce(make);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "Cannot load libskelby-absent.so.1: not found");
  installed = true;
  const Result<const int*> loaded = loadedOnce(make);
  ASSERT_TRUE(loaded) << loaded.error().text();
  EXPECT_EQ(*loaded, &library);
  EXPECT_EQ(*loadedOnce(make), &library);
  EXPECT_EQ(attempts, 2) << "made once it worked, never again";
}

}  // namespace
}  // namespace base
