// The layout file read off the main thread: the main loop runs on while a
// read takes its time, the result comes back on the main thread, a change
// made during a read is read again and only the newer result counts.
#include "RunLoopUntil.h"
#include "macos/LayoutFileReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace macos {
namespace {

using namespace std::chrono_literals;

// A single display of 1280 by 800 at the origin: every load that does not throw returns this
// layout, whatever file it was given.
constexpr const char* kOneDisplay = R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1280, "height": 800}}]})";

// A load that waits until the test lets it go, and notes which files it read.
struct HeldLoad {
  // The test sets release once; each load waits on the shared future, so one set_value lets every
  // held load go.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Counts loads that have begun; atomic because loads run off the main thread while the test
  // polls the count on it.
  std::atomic<int> started{0};
  // Guards files, which loads append to on their thread and the test reads on the main thread.
  std::mutex lock;
  std::vector<std::string> files;

  LayoutFileReader::Load load() {
    // The load captures this, so a HeldLoad must outlive any reader given its load.
    return [this](const std::filesystem::path& file) {
      {
        const std::lock_guard<std::mutex> held(lock);
        files.push_back(file.string());
      }
      ++started;
      // Waits at most ten seconds, so a test that never releases still ends; after set_value the
      // wait returns at once.
      released.wait_for(10s);
      // The reader is expected to turn this exception into a refusal text with no layout, as the
      // last test checks.
      if (file == "refused") throw DisplayLayoutError("display layout file \"refused\": is not a regular file");
      return parseDisplayLayout(kOneDisplay, file.string());
    };
  }
};

struct Results {
  std::vector<LayoutFileRead> reads;
  bool allOnMainThread = true;
  LayoutFileReader::Done done() {
    // Taken when done() is called, on the test's thread, which is the thread running the main
    // loop.
    const std::thread::id main = std::this_thread::get_id();
    return [this, main](LayoutFileRead read) {
      // Once any callback runs on another thread this stays false.
      allOnMainThread = allOnMainThread && std::this_thread::get_id() == main;
      reads.push_back(std::move(read));
    };
  }
};

TEST(layout_file_reader, the_main_loop_runs_on_while_a_read_takes_its_time) {
  HeldLoad held;
  Results results;
  LayoutFileReader reader(results.done(), held.load());
  reader.read("layout.json");
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return held.started > 0; }))
      << "the read began on another thread while the main loop ran";
  int fired = 0;
  skelby::test::nativeLater(0.01, [&] { ++fired; });
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return fired > 0; })) << "the main loop's timers fire";
  // With the load still held, the reader reports a read in progress and nothing has been
  // delivered.
  EXPECT_TRUE(reader.reading());
  EXPECT_TRUE(results.reads.empty());

  held.release.set_value();
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !results.reads.empty(); }));
  EXPECT_FALSE(reader.reading());
  EXPECT_TRUE(results.allOnMainThread);
  ASSERT_TRUE(results.reads[0].layout.has_value()) << results.reads[0].refusal;
  EXPECT_EQ(results.reads[0].layout->displays.size(), 1u);
  EXPECT_EQ(results.reads[0].file, "layout.json");
}

TEST(layout_file_reader, changes_during_a_read_are_read_once_more_and_only_the_newer_read_counts) {
  HeldLoad held;
  Results results;
  LayoutFileReader reader(results.done(), held.load());
  reader.read("first.json");
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return held.started > 0; }));
  // Both requests arrive while first.json is still loading; the test expects only the latest to be
  // loaded afterwards, and only its result delivered.
  reader.read("second.json");
  reader.read("third.json");
  held.release.set_value();
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !results.reads.empty(); }));
  EXPECT_FALSE(reader.reading()) << "nothing more to read";
  ASSERT_EQ(results.reads.size(), 1u);
  EXPECT_EQ(results.reads[0].file, "third.json");
  const std::lock_guard<std::mutex> lock(held.lock);
  // second.json was never loaded: a newer request replaced it before the first load finished.
  EXPECT_EQ(held.files, (std::vector<std::string>{"first.json", "third.json"}));
}

TEST(layout_file_reader, a_refused_file_comes_back_with_its_reason_and_no_layout) {
  HeldLoad held;
  // Released before the read, so the load throws at once without waiting.
  held.release.set_value();
  Results results;
  LayoutFileReader reader(results.done(), held.load());
  reader.read("refused");
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !results.reads.empty(); }));
  EXPECT_FALSE(results.reads[0].layout.has_value());
  EXPECT_EQ(results.reads[0].refusal, "display layout file \"refused\": is not a regular file");
}

}  // namespace
}  // namespace macos
