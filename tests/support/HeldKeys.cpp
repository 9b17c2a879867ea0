#include "HeldKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace skelby::test {
namespace {

void xdotool(const char* action, const std::string& keys) {
  EXPECT_EQ(std::system(("xdotool " + std::string(action) + " " + keys).c_str()), 0) << action << " " << keys;
}

}  // namespace

HeldKeys::HeldKeys(std::string keys) : keys_(std::move(keys)) { xdotool("keydown", keys_); }

HeldKeys::~HeldKeys() { xdotool("keyup", keys_); }

}  // namespace skelby::test
