#pragma once
// Keys held down on the display (through xdotool, as a user's keyboard
// would) for the object's lifetime, e.g. HeldKeys keys("super+alt").

#include <string>

namespace skelby::test {

class HeldKeys {
 public:
  explicit HeldKeys(std::string keys);
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  ~HeldKeys();

 private:
  std::string keys_;
};

}  // namespace skelby::test
