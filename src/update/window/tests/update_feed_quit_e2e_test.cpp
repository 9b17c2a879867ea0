// The partial copies of the feed that the launched program makes in its
// caches folder: quitting while its launch-time check downloads the feed, as
// the user does (the menu's Quit) and as the desktop does at log-out
// (SIGTERM), leaves none; one that a killed program left is cleared by the
// next check once no transfer can still be writing it.
#include "TestKeys.h"
#include "UpdateWindowOnDesktop.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace skelby;
using namespace skelby::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A feed of a good size, so that the server can hold its second half back.
std::string largeFeed() {
  const std::string notes(200000, 'n');
  const std::string feed = R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[{"h":"pkg","v":"9.0","i":")" +
                           notes + R"(","t":3,"a":["x86_64","arm64"],"d":"2024-05-10 09:00:00","b":"2000-01-01 00:00:00","m":"1.0"}]})";
  const update::Bytes signed_ = update::test::signedFeed(feed);
  return std::string(signed_.begin(), signed_.end());
}

class update_feed_copies : public UpdateWindowOnDesktop {
 protected:
  fs::path caches() const { return root_ / "caches" / "com.tarnwick.skelby"; }

  // The program's copies of the feed on their way into the caches folder.
  std::vector<fs::path> partialCopies() const {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(caches(), ignored)) {
      if (entry.path().filename().string().find(".saving-") != std::string::npos) found.push_back(entry.path());
    }
    return found;
  }
};

class update_feed_quit : public update_feed_copies, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(update_feed_quit, leaves_no_partial_copy_of_the_feed) {
  auto app = startWithFeed(largeFeed(), {}, HttpsTestServer::Delivery::HoldHalfway);
  ASSERT_TRUE(waitUntil([&] { return server_.isHolding() && !partialCopies().empty(); })) << app->errorOutput();
  if (std::string(GetParam()) == "menu") {
    chooseApplicationMenuRow(3);
    EXPECT_EQ(app->waitForExit(20s), 0) << app->errorOutput();
  } else {
    EXPECT_EQ(app->terminate(20s), 0) << app->errorOutput();
  }
  EXPECT_TRUE(partialCopies().empty()) << app->errorOutput();
  server_.releaseHeld();
}

INSTANTIATE_TEST_SUITE_P(, update_feed_quit, ::testing::Values("menu", "sigterm"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

TEST_F(update_feed_copies, a_copy_left_by_a_killed_program_is_cleared_by_the_next_check) {
  // Folders as the program names them: one an hour old, one just made (it
  // may be another running copy's).
  const auto copyMade = [&](const char* unique, std::chrono::minutes age) {
    const fs::path folder = caches() / (std::string(".skelby1x.ysuf.saving-") + unique);
    fs::create_directories(folder);
    std::ofstream(folder / "skelby1x.ysuf") << "half a feed";
    fs::last_write_time(folder, fs::file_time_type::clock::now() - age);
    return folder;
  };
  const fs::path killed = copyMade("KILLED", 60min);
  const fs::path running = copyMade("RUNNIN", 0min);
  auto app = startWithFeed(largeFeed());
  ASSERT_TRUE(waitUntil([&] { return launchCheckDone(); })) << app->errorOutput();
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running));
  // The check's own copy takes the feed's place, then its folder goes.
  std::vector<fs::path> left;
  EXPECT_TRUE(waitUntil([&] { return (left = partialCopies()) == std::vector<fs::path>{running}; }))
      << left.size() << " partial copies\n" << app->errorOutput();
}
