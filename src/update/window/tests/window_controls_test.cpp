// The update window made in the test's own process: what its controls hand
// to the engine and show of it, which only the running window can tell (the
// frequency menu's row tags, the ignored release's check mark, the headings'
// room at the window's smallest width).
#include "EngineTestSupport.h"
#include "FakeNetwork.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "corvane/ApplicationObject.h"
#include "corvane/Screens.h"
#include "kit/LaunchSetup.h"
#include "kit/WindowUtilities.h"
#include "objc/ns/Button.h"
#include "objc/ns/Menu.h"
#include "update/window/NextCheck.h"
#include "update/window/YsUpdateEngineV9Window.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace update;
using update::window::YsUpdateEngineV9Window;

namespace {

class update_window_controls : public ::testing::Test {
 protected:
  void SetUp() override {
    app.start();
    Pelkit::initWithArguments({});
    window = YsUpdateEngineV9Window::make(ys);
  }
  void TearDown() override {
    if (window && !window->IsClosed()) window->Close();
  }

  crv::Application app;
  test::FakeNetwork network;
  test::EngineWorld world{skelby::test::testRoot() / "engine", network.factory(),
                          std::make_shared<test::MemoryFiles>()};
  YsUpdateEngineV9 ys{world.services()};
  std::shared_ptr<YsUpdateEngineV9Window> window;
};

}  // namespace

// Each row of the frequency menu stores the frequency it names.
TEST_F(update_window_controls, each_frequency_row_stores_its_frequency) {
  window->showPreferences();
  crv::PopupMenu& menu = window->prefsFrequencyMenu();
  // From the last row backwards, so that every choice is a change.
  for (int row = static_cast<int>(window::kFrequencyRows.size()) - 1; row >= 0; --row) {
    const auto frequency = window::kFrequencyRows[static_cast<std::size_t>(row)].frequency;
    if (!frequency) continue;
    SCOPED_TRACE(window::kFrequencyRows[static_cast<std::size_t>(row)].caption);
    menu.setSelectedRowIndex(row);
    EXPECT_EQ(ys.frequency(), *frequency);
  }
  // Shown again, the menu selects the stored frequency's row.
  ys.setFrequency(checkForUpdateFrequency::monthly);
  window->showPreferences();
  EXPECT_EQ(menu.SelectedRowIndex(), 3);
}

// The ignored release's row carries a check mark; another release's does not.
TEST_F(update_window_controls, the_ignored_release_is_checked_in_the_pull_down) {
  window->currentUpdate = nlohmann::ordered_json{{"v", "2.0"}, {"h", "abc"}};
  const auto ignoreRowState = [&] {
    const ns::PopUpButton native(window->optionsButton().native());
    for (long row = 0; row < window->optionsButton().RowCount(); ++row) {
      const ns::MenuItem item(native.itemAtIndex(row));
      if (item.title() == "Ignore 2.0") return item.state();
    }
    ADD_FAILURE() << "no Ignore row";
    return ns::NSInteger{-1};
  };
  ys.setIgnoreUpdateID("ABC");
  window->rebuildOptionsButton();
  EXPECT_EQ(ignoreRowState(), 1);
  ys.setIgnoreUpdateID("another");
  window->rebuildOptionsButton();
  EXPECT_EQ(ignoreRowState(), 0);
}

// At its smallest width the window still shows its heading whole: the
// status panel's error and result titles, and the update panel's title; the
// window grows when a heading comes that needs more than it has. Its largest
// size is what the largest display holds.
TEST_F(update_window_controls, the_heading_shows_whole_at_the_smallest_width) {
  const auto wholeAtSmallestWidth = [&](crv::Label& title) {
    const double text = Pelkit::contentWidth(Pelkit::labelTextOf(title));
    EXPECT_GE(window->Width(), window->MinimumWidth()) << "the window grew for the heading";
    EXPECT_GE(title.Width(), text) << "as it came";
    window->setWidth(window->MinimumWidth());  // one Resized, one layout pass
    EXPECT_GE(title.Width(), text) << "at " << window->Width();
    EXPECT_LE(Pelkit::right(title), window->Width()) << "at " << window->Width();
  };
  // A check's failure, as it comes: after the busy state, with its title
  // where the busy layout centred it.
  window->setProgressTitle(update::YsUpdateEngineV9::kCaptionCheckingForUpdates());
  window->updateProgress();
  window->displayError("Unable to check for new version", "The server did not answer (a time-out of 60 seconds).");
  {
    SCOPED_TRACE("error");
    wholeAtSmallestWidth(window->progressTitle());
  }
  window->showNoUpdates("No updates available at this time, nor anything else worth a look");
  {
    SCOPED_TRACE("no update");
    wholeAtSmallestWidth(window->progressTitle());
  }
  window->currentUpdate = nlohmann::ordered_json{{"v", "10.12.3"}, {"h", "abc"}, {"c", 1000}, {"u", "https://x/y.deb"}};
  window->showUpdate({"Version 10.12.3 of Skelby is now available for this Mac.", "", ""});
  {
    SCOPED_TRACE("update");
    wholeAtSmallestWidth(window->updateTitle());
  }
  // The log has no heading: the layout's own smallest width.
  window->showLog();
  EXPECT_EQ(window->MinimumWidth(), window::kSmallestContent.width);

  int largestWidth = 0, largestHeight = 0;
  for (int index = 0; index < crv::screenCount(); ++index) {
    largestWidth = std::max(largestWidth, crv::screenAt(index).available.width());
    largestHeight = std::max(largestHeight, crv::screenAt(index).available.height());
  }
  EXPECT_LE(window->MaximumWidth(), largestWidth);
  EXPECT_LE(window->MaximumHeight(), largestHeight);
}

// The largest size follows the displays: when the largest display goes, the
// one that is left then bounds the window.
TEST_F(update_window_controls, its_largest_size_follows_the_largest_display) {
  skelby::test::useDisplayLayout(skelby::test::kTwoDisplayLayout);
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->MaximumWidth() == 2560; }))
      << "the second display, 2560 wide: " << window->MaximumWidth();
  EXPECT_LE(window->MaximumHeight(), 1440);
  skelby::test::useDisplayLayout(R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}}]})");
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->MaximumWidth() == 1920; }))
      << "the one display left, 1920 wide: " << window->MaximumWidth();
  EXPECT_LE(window->MaximumHeight(), 1200 - 24) << "its menu bar and the window's title bar taken away";
}
