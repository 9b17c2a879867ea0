// The wallpaper-tint concealer on a real window. GNUstep draws no title-bar
// effect view, so the box behind the title bar is never made: the concealer
// manages the window's background alone and says so once in the system log.
#include "WindowFixture.h"
#include "kit/LaunchSetup.h"
#include "objc/Strings.h"
#include "services/TKWallpaperConcealer.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

namespace services {
namespace {

using skelby::test::runLoopUntil;

class wallpaper_concealer : public test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Pelkit::operatingSystemisAtLeastBigSur = true;  // the systems that tint
  }
  double backgroundRed() const {
    id colour = objc::send(window->native(), "backgroundColor");
    id rgb = objc::send(colour, "colorUsingColorSpaceName:", objc::nsString("NSCalibratedRGBColorSpace"));
    return objc::send<double>(rgb, "redComponent");
  }
  bool isMain() const { return objc::send<signed char>(window->native(), "isMainWindow") != 0; }
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(wallpaper_concealer, main_window_gets_the_grey_background_while_concealment_is_on) {
  TKWallpaperConcealer::setConcealmentActive(true);
  ::testing::internal::CaptureStderr();
  auto concealer = TKWallpaperConcealer::place(*window);
  objc::send<void>(window->native(), "makeMainWindow");
  ASSERT_TRUE(isMain());
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  concealer->update();
  concealer->update();
  EXPECT_TRUE(concealer->blockWallpaperTinting);
  EXPECT_NE(concealer->preferredToolbarNSColor, 0u);
  EXPECT_NEAR(backgroundRed(), 0.96, 1e-6);
  EXPECT_EQ(updates, 2);

  TKWallpaperConcealer::setConcealmentActive(false);
  EXPECT_FALSE(concealer->blockWallpaperTinting);
  EXPECT_EQ(concealer->preferredToolbarNSColor, 0u);
  EXPECT_EQ(updates, 3) << "switching concealment updates every open concealer";
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(log, "TKWallpaperConcealer.toolbarBackground Unable to find the NSVisualEffectView"), 1u)
      << log;
}

TEST_F(wallpaper_concealer, forced_window_is_concealed_whatever_the_switch) {
  auto concealer = TKWallpaperConcealer::place(*window);
  concealer->setForceForThisWindow(true);
  concealer->update();
  EXPECT_TRUE(concealer->blockWallpaperTinting);
  EXPECT_NEAR(backgroundRed(), 0.96, 1e-6);
}

TEST_F(wallpaper_concealer, appearance_change_on_the_bus_updates_it) {
  auto concealer = TKWallpaperConcealer::place(*window);
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  tkNotificationCenter::send("app.appearanceChanged");
  EXPECT_EQ(updates, 0);
  ASSERT_TRUE(runLoopUntil([&] { return updates == 1; }));
}

TEST_F(wallpaper_concealer, window_that_becomes_main_is_updated_by_the_notification) {
  auto concealer = TKWallpaperConcealer::place(*window);
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  auto other = shownWindow();
  objc::send<void>(other->native(), "makeMainWindow");
  objc::send<void>(window->native(), "makeMainWindow");
  ASSERT_TRUE(runLoopUntil([&] { return updates >= 2; })) << updates;
  other->Close();
}

}  // namespace
}  // namespace services
