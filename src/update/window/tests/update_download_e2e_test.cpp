// The launched program installs a release through its update window, with
// real input, on the desktops users run: a signed feed offers the build's own
// Debian package; Update Now downloads it with the bar moving, Update hands
// the verified package to the desktop's handler for its type, and the program
// quits with 0.
#include "UpdateDownloadOnDesktop.h"

#include <gtest/gtest.h>

using namespace skelby;
using namespace skelby::test;
using namespace std::chrono_literals;

namespace {

// How much of the bar is filled, in percent of its width: the columns of its
// middle row drawn dark (the fill, and the frame's two ends).
int barPercent(const ScreenImage& image, const WindowInfo& w) {
  const int filled = image.count(w.left + kBarLeft, w.top + kBarTop + kBarHeight / 2, kBarWidth, 1, &isText);
  return filled * 100 / kBarWidth;
}

class update_download_on_desktop : public UpdateDownloadOnDesktop {};

}  // namespace

TEST_F(update_download_on_desktop, update_now_downloads_the_package_and_hands_it_to_the_installer_then_quits) {
  const std::string package = contentOf(kBuiltPackage);
  ASSERT_GT(package.size(), 1000u);
  server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldHalfway});
  auto app = startOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage));
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseUpdateNow(w);
  ASSERT_FALSE(HasFailure());

  // The download layout: the notes go, the window ends below the bar; the
  // server holds the second half back, so the bar stands near the middle.
  ASSERT_TRUE(says(*app, "Downloading version \"9.0\"...")) << app->errorOutput();
  WindowInfo downloading = awaitDownloadLayout(*app);
  ASSERT_FALSE(HasFailure());
  // The window where it stands now, as the screen shows it.
  const auto window = [&] {
    if (const auto now = updateWindow()) downloading = *now;
    return grab(downloading);
  };
  ASSERT_TRUE(waitUntil([&] { return server_.isHolding(); }));
  EXPECT_TRUE(screenShows(
      [&](const ScreenImage& image) {
        const int percent = barPercent(image, downloading);
        return percent >= 40 && percent <= 60;
      },
      window))
      << "the bar halfway";
  server_.releaseHeld();

  // The verified package: the bar goes and Update is offered.
  ASSERT_TRUE(says(*app, "Downloaded version 9.0")) << app->errorOutput();
  EXPECT_TRUE(screenShows([&](const ScreenImage& image) { return barPercent(image, downloading) == 0; }, window))
      << "the bar gone";
  // The notes went from below: the top edge, and the button with it, stayed
  // where they were, so the click lands where the user saw the button.
  EXPECT_EQ(downloading.top, w.top) << "the window keeps its top edge";
  clickAt(downloading.left + kButtonX, downloading.top + kButtonY);

  ASSERT_TRUE(waitUntil([&] { return fs::exists(handedOver()); })) << app->errorOutput();
  const fs::path handed = contentOf(handedOver());
  EXPECT_EQ(handed, downloadFolder() / kBuiltPackage.filename());
  EXPECT_EQ(contentOf(handed), package) << "the installer gets the package as built";
  EXPECT_EQ(app->waitForExit(20s), 0) << app->errorOutput();
}
