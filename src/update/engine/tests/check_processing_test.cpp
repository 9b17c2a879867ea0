// The end of a check in its window: the retry on the program's own
// architecture, the pending release, and the one ending the window is asked
// for, with the feed text at hand.

#include "EngineTestSupport.h"
#include "FakeNetwork.h"
#include "IsolatedSettings.h"
#include "Fixtures.h"
#include "TestKeys.h"
#include "update/engine/EngineActions.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace update;
using update::test::CheckWindow;
using update::test::EngineWorld;
using update::test::FakeNetwork;
using update::test::MemoryFiles;
using update::test::messagesOf;

namespace {

using Lines = std::vector<std::string>;

std::string bytesText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class processing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(world.root);
    ys.signingPublicKey = test::feedKey().publicKeyHex();
    ys.updateFileURLDefault = "https://updates.test/skelby/skelby1x.ysuf";
    window = std::dynamic_pointer_cast<CheckWindow>(ys.sharedUpdateWindow());
  }

  // Runs a check on `feed` signed by the publisher; answers the window's calls.
  Lines check(const std::string& feedText) { return checkData(bytesText(test::signedFeed(feedText))); }
  Lines checkData(const std::string& data) {
    window->calls.clear();
    window->updateData = data;
    window->run();
    return window->calls;
  }

  bool logged(const std::string& message) const {
    const Lines log = messagesOf(ys);
    return std::find(log.begin(), log.end(), message) != log.end();
  }

  std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
  FakeNetwork network{files->writer()};
  EngineWorld world{skelby::test::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    network.factory(), files};
  YsUpdateEngineV9 ys{world.services()};
  std::shared_ptr<CheckWindow> window;
  const std::string feed = test::fixture("feed_one_newer_release.json");  // one release, for x86_64
  const std::string offered = "showUpdate 1.2 is available for this Mac.; Current version is 1.0 (100).";
  const std::string retried = "No records found for \"arm64\", trying \"x86_64\".";
};

}  // namespace

TEST_F(processing, nothing_for_this_architecture_tries_the_programs_own_once) {
  window->systemCPUArchitecture = "arm64";
  world.programArchitecture = "x86_64";
  EXPECT_EQ(check(feed).back(), offered);
  EXPECT_TRUE(logged(retried));
  EXPECT_EQ(window->systemCPUArchitecture, "x86_64") << "the replacement stays for later checks";
  EXPECT_EQ(window->shownNotes, "* Faster start.");

  // Check Again with a feed that offers nothing to either: no second retry.
  world.programArchitecture = "x86_64";
  std::string armOnly = feed;
  armOnly.replace(armOnly.find("x86_64"), 6, "ppc");
  const std::size_t entries = ys.updateLog().size();
  EXPECT_EQ(check(armOnly).back(), "showNoUpdates No updates available at this time");
  const Lines log = messagesOf(ys);
  EXPECT_EQ(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(entries), log.end(),
                          [](const std::string& line) { return line.starts_with("No records found for"); }),
            0);
}

TEST_F(processing, the_same_architecture_is_not_tried_twice) {
  window->systemCPUArchitecture = "arm64";
  world.programArchitecture = "arm64";
  EXPECT_EQ(check(feed).back(), "showNoUpdates No updates available at this time");
  EXPECT_FALSE(logged(retried));
  EXPECT_FALSE(window->currentUpdate);
  EXPECT_TRUE(world.bus.empty());
}

// A feed that is refused stays the check's outcome: it is not followed by
// "No updates", and no architecture can make it fit.
TEST_F(processing, a_refused_feed_stays_on_the_status_panel) {
  window->systemCPUArchitecture = "arm64";
  world.programArchitecture = "x86_64";
  Bytes tampered = test::signedFeed(feed);
  tampered[tampered.size() - 3] ^= 1;
  const struct {
    const char* what;
    std::string data;
    std::string shown;
  } cases[] = {
      {"a bad signature", bytesText(tampered), "displayError Failed to validate update data; Data verification failed"},
      {"another key", bytesText(test::signedFeed(feed, test::otherKey())),
       "displayError Failed to validate update data; Data verification failed"},
      {"no JSON", bytesText(test::signedFeed("not json")), "displayError Failed to process update Data; "},
      {"another application", bytesText(test::signedFeed(R"({"bundleIdentifier":"com.other.app","f":9,"items":[{}]})")),
       "displayError Invalid update data found; Not for this application"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines calls = checkData(c.data);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls.back().starts_with(c.shown)) << calls.back();
    EXPECT_FALSE(logged(retried));
    EXPECT_FALSE(window->currentUpdate);
  }
}

TEST_F(processing, a_silent_check_closes_unless_it_may_show_what_it_found) {
  window->mode = updateOperationModeValue::silent;
  std::string none = feed;
  none.replace(none.find("x86_64"), 6, "ppc");
  EXPECT_EQ(check(none).back(), "closeSoon");
  EXPECT_TRUE(logged("Closeing due to no update and silent check."));
  EXPECT_TRUE(world.bus.empty());

  ys.showIfUpdatesFoundWhileOnSilent = false;
  EXPECT_EQ(check(feed).back(), "closeSoon");
  EXPECT_TRUE(logged("Closeing due to update while silently checking."));
  EXPECT_EQ(world.bus, Lines{"true"}) << "the release is still pending";

  ys.showIfUpdatesFoundWhileOnSilent = true;
  EXPECT_EQ(check(feed).back(), offered);
  EXPECT_EQ(window->mode, updateOperationModeValue::silent);
}

TEST_F(processing, an_ignored_release_is_shown_but_not_remembered) {
  ys.setIgnoreUpdateID("PKG-1-2");
  EXPECT_EQ(check(feed).back(), offered);
  EXPECT_TRUE(world.bus.empty());
  EXPECT_FALSE(ys.updateAvailable());
}

// The bounds the program itself puts on its transfers, as the engine hands
// them out (tests elsewhere shorten them): the feed waits 30 s for a silent
// server and 60 s in all and takes 4 MiB at most; a package download must
// move over each minute.
TEST_F(processing, transfers_run_within_the_programs_own_limits) {
  window->updateData.clear();
  window->run();
  ASSERT_FALSE(network.sockets.empty());
  using namespace std::chrono_literals;
  EXPECT_EQ(network.last().idleTimeout, 30s);
  EXPECT_EQ(network.last().totalTimeout, 60s);
  EXPECT_EQ(network.last().maxBodyBytes, 4 * 1024 * 1024);
  EXPECT_EQ(updateActionHooks(ys, PackagePlatform{}).download.stallLimit, 60s);
}
