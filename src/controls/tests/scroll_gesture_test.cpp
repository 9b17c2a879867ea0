// Scroll events with phases made from X's wheel clicks and smooth deltas,
// timed on the scheduler's driven clock: each case is a script of input at
// given times and the event records it must give.
#include "controls/ScrollGestureSynthesizer.h"
#include "corvane/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls {
namespace {

// Each case builds its own scheduler on this clock, so a pending end from one case never reaches
// the next.
const crv::SteadyClock gestureClock;

// One scripted step: an absolute time in ms, what arrives, and its size; End steps leave amount at
// 0.
struct Input {
  std::int64_t atMs;
  enum Kind { Wheel, Precise, End } kind;
  double amount = 0;
};

// Stamps each record with the driven clock's time when the callback ran, so the expected strings
// check both when and what.
std::string record(std::int64_t atMs, const ScrollEventRecord& r) { return std::to_string(atMs) + ": " + describe(r); }

// Expected end times derive from this pause: a last delta at 16 gives its end record at 16 +
// kPause.
constexpr auto kPause = ScrollGestureSynthesizer::kGestureEndPauseMs;

TEST(scroll_gesture, records_from_x_input) {
  struct Case {
    const char* what;
    std::vector<Input> input;
    std::vector<std::string> records;
  };
  // Smooth gestures open with a zero-delta phase 1 record at the first delta's own time, carry
  // deltas as phase 4 and close with a zero-delta phase 8; in the third case each delta lands 1 ms
  // short of the pause, so the end waits until 2 * kPause - 2 + kPause.
  const Case cases[] = {
      {"wheel clicks are lines without phases",
       {{0, Input::Wheel, 1}, {10, Input::Wheel, -2}},
       {"0: delta 1 lines subtype 0 phase 0 momentum 0", "10: delta -2 lines subtype 0 phase 0 momentum 0"}},
      {"a smooth scroll begins, changes and ends after a pause",
       {{0, Input::Precise, 3.5}, {16, Input::Precise, -2}},
       {"0: delta 0 precise subtype 1 phase 1 momentum 0", "0: delta 3.5 precise subtype 1 phase 4 momentum 0",
        "16: delta -2 precise subtype 1 phase 4 momentum 0",
        std::to_string(16 + kPause) + ": delta 0 precise subtype 1 phase 8 momentum 0"}},
      {"deltas closer than the pause keep one gesture",
       {{0, Input::Precise, 1}, {kPause - 1, Input::Precise, 1}, {2 * kPause - 2, Input::Precise, 1}},
       {"0: delta 0 precise subtype 1 phase 1 momentum 0", "0: delta 1 precise subtype 1 phase 4 momentum 0",
        std::to_string(kPause - 1) + ": delta 1 precise subtype 1 phase 4 momentum 0",
        std::to_string(2 * kPause - 2) + ": delta 1 precise subtype 1 phase 4 momentum 0",
        std::to_string(3 * kPause - 2) + ": delta 0 precise subtype 1 phase 8 momentum 0"}},
      {"a pause ends one gesture and the next delta begins another",
       {{0, Input::Precise, 1}, {kPause + 50, Input::Precise, 2}},
       {"0: delta 0 precise subtype 1 phase 1 momentum 0", "0: delta 1 precise subtype 1 phase 4 momentum 0",
        std::to_string(kPause) + ": delta 0 precise subtype 1 phase 8 momentum 0",
        std::to_string(kPause + 50) + ": delta 0 precise subtype 1 phase 1 momentum 0",
        std::to_string(kPause + 50) + ": delta 2 precise subtype 1 phase 4 momentum 0",
        std::to_string(2 * kPause + 50) + ": delta 0 precise subtype 1 phase 8 momentum 0"}},
      {"a wheel click ends a gesture under way first",
       {{0, Input::Precise, 1}, {5, Input::Wheel, -1}},
       {"0: delta 0 precise subtype 1 phase 1 momentum 0", "0: delta 1 precise subtype 1 phase 4 momentum 0",
        "5: delta 0 precise subtype 1 phase 8 momentum 0", "5: delta -1 lines subtype 0 phase 0 momentum 0"}},
      {"ending by hand ends once", {{0, Input::Precise, 1}, {5, Input::End}, {6, Input::End}},
       {"0: delta 0 precise subtype 1 phase 1 momentum 0", "0: delta 1 precise subtype 1 phase 4 momentum 0",
        "5: delta 0 precise subtype 1 phase 8 momentum 0"}},
  };
  for (const Case& c : cases) {
    crv::Scheduler scheduler(gestureClock);
    // Script times must not go backwards, since each step advances by the difference from now.
    crv::ManualClock clock(scheduler);
    std::vector<std::string> seen;
    ScrollGestureSynthesizer synthesizer(scheduler,
                                         [&](const ScrollEventRecord& r) { seen.push_back(record(clock.nowMs(), r)); });
    for (const Input& in : c.input) {
      // Advancing runs due timers before the input, which is how the fourth case gets its end at
      // kPause before the delta at kPause + 50.
      clock.advance(in.atMs - clock.nowMs());
      switch (in.kind) {
        case Input::Wheel: synthesizer.wheelClicks(in.amount); break;
        case Input::Precise: synthesizer.preciseDelta(in.amount); break;
        case Input::End: synthesizer.endGesture(); break;
      }
    }
    // Far past any pause, so every pending end has fired before the records are compared.
    clock.advance(10 * kPause);
    EXPECT_EQ(seen, c.records) << c.what;
    EXPECT_FALSE(synthesizer.gestureActive()) << c.what;
  }
}

}  // namespace
}  // namespace controls
