#pragma once
// CTest kills a test that outlives its timeout without a word. Shortly
// before that, the watch prints where the main thread is and aborts the
// test, so a hang leaves its stack in the output (and a core where cores
// are kept) instead of a bare "Timeout". A timer signal, not a thread:
// some tests count the threads of their process.

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <optional>

namespace skelby::test {

class HangWatch : public testing::EmptyTestEventListener {
 public:
  // `limit`: how long one test may run before the watch acts.
  explicit HangWatch(std::chrono::seconds limit);
  ~HangWatch() override;
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

  void OnTestStart(const testing::TestInfo& test) override;
  void OnTestEnd(const testing::TestInfo& test) override;

 private:
  void arm(std::chrono::seconds after);

  const std::chrono::seconds limit_;
  timer_t timer_{};
  bool made_ = false;
};

// The limit for this test program: ten seconds before SKELBY_TEST_TIMEOUT
// (CTest's timeout for its tests, in seconds); none when it is unset.
std::optional<std::chrono::seconds> hangWatchLimit();

}  // namespace skelby::test
