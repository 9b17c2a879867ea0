// "Download this update..." onto a file the user already has, in the
// launched program: the save panel's question to replace it answered with
// Replace, then the download cancelled halfway, leaves that file as it was.
#include "UpdateDownloadOnDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

using namespace skelby;
using namespace skelby::test;

namespace {

class update_download_chosen_file : public UpdateDownloadOnDesktop {
 protected:
  // A window of the program with that name that none of `known` is.
  static std::optional<WindowInfo> newWindow(const std::string& name, const std::vector<WindowInfo>& known = {}) {
    for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
      if (window.name == name &&
          std::none_of(known.begin(), known.end(), [&](const WindowInfo& k) { return k.id == window.id; })) {
        return window;
      }
    }
    return std::nullopt;
  }

  // Gives the window the keyboard with a click on its top middle (no
  // control lies there) and presses Return.
  static void pressReturnIn(const WindowInfo& window) {
    clickAt(window.left + window.width / 2, window.top + 8);
    pressKeys("Return");
  }
};

}  // namespace

TEST_F(update_download_chosen_file, cancel_after_replace_leaves_the_users_file_as_it_was) {
  const fs::path saved = root_ / "Saved";
  const fs::path usersFile = writeFile(saved / kBuiltPackage.filename(), "the user's file");
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldHalfway});
  // The save panel opens in the folder of the user's file, with the
  // package's name: the name of that file.
  auto app = startWithFeed(feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage)),
                           {{"XDG_DATA_HOME", (root_ / "data").string()}, {"XDG_CONFIG_HOME", (root_ / "config").string()}},
                           Delivery::Whole, {{"NSDefaultOpenDirectory", "<string>" + saved.string() + "</string>"}});
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseOptionsRow(w, 3);
  ASSERT_FALSE(HasFailure());
  // The save panel offers the package's name; Return chooses it.
  std::optional<WindowInfo> panel, question;
  ASSERT_TRUE(waitUntil([&] { return (panel = newWindow("Save")).has_value(); })) << app->errorOutput();
  const std::vector<WindowInfo> beforeQuestion = viewableWindowsOf("Skelby");
  pressReturnIn(*panel);
  // Its question whether to replace the file, under the program's name:
  // Replace is the default button.
  ASSERT_TRUE(waitUntil([&] { return (question = newWindow("Skelby", beforeQuestion)).has_value(); }))
      << app->errorOutput();
  pressReturnIn(*question);

  ASSERT_TRUE(says(*app, "Downloading version \"9.0\"...")) << app->errorOutput();
  const WindowInfo shortened = awaitDownloadLayout(*app);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(waitUntil([&] { return server_.isHolding(); }));
  // Compared whole: a failure names the moment, not the bytes of a package.
  EXPECT_TRUE(contentOf(usersFile) == "the user's file") << "while the package arrives";
  clickAt(shortened.left + kButtonX, shortened.top + kButtonY);
  awaitWindow(*app, shortened.width, 400);
  EXPECT_TRUE(contentOf(usersFile) == "the user's file") << "after the cancel";
  EXPECT_TRUE(waitUntil([&] {
    return std::distance(fs::directory_iterator(saved), fs::directory_iterator()) == 1;
  })) << "nothing of the transfer is left beside it";
  EXPECT_TRUE(app->running());
  server_.releaseHeld();
}
