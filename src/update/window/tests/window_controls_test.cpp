// The update window made in the test's own process: what its controls hand
// to the engine and show of it, which only the running window can tell (the
// frequency menu's row tags, the ignored release's check mark).
#include "EngineTestSupport.h"
#include "FakeNetwork.h"
#include "IsolatedSettings.h"
#include "corvane/ApplicationObject.h"
#include "kit/LaunchSetup.h"
#include "objc/ns/Button.h"
#include "objc/ns/Menu.h"
#include "update/window/NextCheck.h"
#include "update/window/YsUpdateEngineV9Window.h"

#include <gtest/gtest.h>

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
