// The launched program's update window against an HTTPS server of the
// test's own on 127.0.0.1, on the desktops users run, with real input: a
// signed feed that offers a release shows the window with its notes and
// pull-down at launch; Check for Updates... shows the window at once and
// says when nothing fits, or keeps a bad signature's failure standing; "l"
// opens the log; Escape closes the window; Tab goes along the buttons as
// they read; the window keeps its heading whole at its smallest and stays
// within the largest display at its largest.
#include "CaseDesktops.h"
#include "FocusRingOnScreen.h"
#include "TestKeys.h"
#include "UpdateWindowOnDesktop.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

using namespace skelby;
using namespace skelby::test;

namespace {

// A feed for this program on any Linux machine of the test: a release built
// after or before the running build.
std::string feedWith(const char* buildDate) {
  return std::string(R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[{"h":"pkg-9-0","v":"9.0",)") +
         R"("i":"# What's new\n* Faster start.\n* A smaller notch.\n* Fewer words.","t":3,"a":["x86_64","arm64"],)" +
         R"("d":"2024-05-10 09:00:00","b":")" + buildDate + R"(","m":"1.0"}]})";
}

std::string text(const update::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The blue of the program's icon, the screen of the display it shows.
bool isIconBlue(Pixel p) { return p.blue > 200 && p.red > 90 && p.red < 170 && p.green > 140 && p.green < 215; }

// The first column (window coordinates) right of the notes' edge holding text
// pixels in those rows.
int firstTextColumn(const ScreenImage& image, const WindowInfo& w, int top, int height) {
  for (int x = 30; x < w.width; ++x) {
    if (image.count(w.left + x, w.top + top, 1, height, &isText) > 0) return x;
  }
  return -1;
}

class update_window_on_desktop : public UpdateWindowOnDesktop {};

}  // namespace

SKELBY_CASE_DESKTOPS(update_window_on_desktop, a_release_shows_its_title_notes_and_pull_down_at_launch,
                     test::kOnTheBareServer, "the window's drawing is the program's own on every desktop");
TEST_F(update_window_on_desktop, a_release_shows_its_title_notes_and_pull_down_at_launch) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2099-01-01 00:00:00"))));
  const WindowInfo w = awaitWindow(*app, 600, 500);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(says(*app, "9.0 is available for this Mac.")) << app->errorOutput();

  // The notes: a 22-point heading, then three list items, each indented
  // past its bullet and smaller than the heading.
  std::vector<std::pair<int, int>> notes;
  ScreenImage image = grab(w);
  EXPECT_TRUE(screenShows(
      [&](const ScreenImage& shot) {
        image = shot;
        notes = lines(textRows(shot, w, 30, 560, 90, 240));
        return notes.size() >= 4;
      },
      [&] { return grab(w); }))
      << "the notes' lines";
  keepForAPerson(image);
  ASSERT_GE(notes.size(), 4u);
  EXPECT_GE(notes[0].second, 14) << "the heading's letters stand taller";
  const int heading = firstTextColumn(image, w, notes[0].first, notes[0].second);
  const int bullet = firstTextColumn(image, w, notes[1].first, notes[1].second);
  EXPECT_GT(bullet, heading) << "the list is indented";
  for (std::size_t item = 1; item < 4; ++item) {
    EXPECT_LT(notes[item].second, notes[0].second) << "list item " << item;
    // The bullet, a gap, then the item's text from the tab stop on, right
    // of where the heading begins.
    const int top = notes[item].first, height = notes[item].second;
    EXPECT_EQ(firstTextColumn(image, w, top, height), bullet) << "bullet " << item;
    EXPECT_EQ(image.count(w.left + bullet + 6, w.top + top, 6, height, &isText), 0) << "gap " << item;
    EXPECT_GT(image.count(w.left + bullet + 12, w.top + top, 60, height, &isText), 0) << "text " << item;
  }
  // The pull-down's gear at the top right, and the application's title beside the icon.
  EXPECT_GT(image.count(w.left + 530, w.top + 23, 50, 26, &isText), 10) << "the options pull-down";
  EXPECT_GT(image.count(w.left + 80, w.top + 23, 300, 20, &isText), 20) << "the version title";
  EXPECT_GT(image.count(w.left + 20, w.top + 20, 48, 48, &isIconBlue), 400) << "the program's icon";
}

TEST_F(update_window_on_desktop, check_for_updates_without_a_fitting_release_says_so) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2001-01-01 00:00:00"))));
  ASSERT_TRUE(waitUntil([&] { return launchCheckDone(); })) << app->errorOutput();
  chooseCheckForUpdates();
  const WindowInfo w = awaitWindow(*app, 500, 200);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(says(*app, "No updates available at this time")) << app->errorOutput();
  // The centred title and the three buttons along the bottom.
  EXPECT_TRUE(screenShows(
      [&](const ScreenImage& image) {
        return image.count(w.left + 20, w.top + 20, 460, 32, &isText) > 30 &&
               image.count(w.left + 370, w.top + 160, 110, 20, &isText) > 10;
      },
      [&] { return grab(w); }));
}

TEST_F(update_window_on_desktop, a_tampered_feed_keeps_its_signature_error_and_l_shows_the_log) {
  update::Bytes signed_ = update::test::signedFeed(feedWith("2099-01-01 00:00:00"));
  std::string body = text(signed_);
  body[body.find("9.0")] = '8';  // the release's version, changed after signing
  auto app = startWithFeed(body);
  // The launch-time check refuses the feed without a word; the one asked for shows why.
  ASSERT_TRUE(says(*app, "Failed to validate update data")) << app->errorOutput();
  chooseCheckForUpdates();
  const WindowInfo w = awaitWindow(*app, 500, 200);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(waitUntil([&] {
    const std::string output = app->errorOutput();
    return output.find("YsUpdateEngineV9 shows: Failed to validate update data") !=
           output.rfind("YsUpdateEngineV9 shows: Failed to validate update data");
  })) << "the second check's failure\n" << app->errorOutput();
  const std::string output = app->errorOutput();
  EXPECT_TRUE(output.substr(output.rfind("YsUpdateEngineV9 shows: "))
                  .starts_with("YsUpdateEngineV9 shows: Failed to validate update data"))
      << "the failure is not replaced\n" << output;

  // "l" opens the log: the window grows to 500 and shows the entries in the
  // log's monospaced font.
  clickAt(w.left + 250, w.top + 140);
  pressKeys("l");
  const WindowInfo log = awaitWindow(*app, 500, 500);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(screenShows(
      [&](const ScreenImage& image) { return lines(textRows(image, log, 30, 490, 50, 480)).size() >= 3; },
      [&] { return grab(log); }))
      << "the log's lines";
}

// Escape closes the window, whichever desktop runs (without a window manager
// too), also while the release notes have the keyboard.
TEST_F(update_window_on_desktop, escape_closes_the_window) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2099-01-01 00:00:00"))));
  const WindowInfo w = awaitWindow(*app, 600, 500);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(says(*app, "9.0 is available for this Mac.")) << app->errorOutput();
  clickAt(w.left + 300, w.top + 300);
  pressKeys("Escape");
  EXPECT_TRUE(waitUntil([] { return !updateWindow(); })) << app->errorOutput();
  EXPECT_TRUE(app->running());
}

// Close acts on the key window: with the update window in front of the
// preferences window, File > Close closed the preferences window; and Ctrl+W
// did nothing on a bare X server.
TEST_F(update_window_on_desktop, ctrl_w_and_file_close_close_the_update_window_in_front_not_the_one_behind) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2001-01-01 00:00:00"))));
  ASSERT_TRUE(waitUntil([&] { return launchCheckDone(); })) << app->errorOutput();
  const auto preferencesShown = [] {
    for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
      if (window.name == "Skelby Preferences") return true;
    }
    return false;
  };
  chooseApplicationMenuRow(2);
  ASSERT_TRUE(waitUntil(preferencesShown)) << "Preferences opens its window";
  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "File > Close" : "Ctrl+W");
    chooseCheckForUpdates();
    const WindowInfo w = awaitWindow(*app, 500, 200);
    ASSERT_FALSE(HasFailure());
    // A click makes it the key window wherever the window manager put the
    // focus (fluxbox does not always give it to a window shown again).
    clickAt(w.left + 250, w.top + 100);
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == w.id; })) << "the update window takes the keyboard";
    if (byMenu) {
      clickAt(92, 10);
      // Two rows (Close, Quit): lower than the menus awaitMenuBelow looks for.
      std::optional<WindowInfo> menu;
      ASSERT_TRUE(waitUntil([&] {
        for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
          if (window.top > 0 && window.top < 60 && window.left <= 92 && window.left + window.width > 92 &&
              window.height < 100) {
            menu = window;
            return true;
          }
        }
        return false;
      })) << "the File menu";
      clickAt(menu->left + 30, menu->top + 8);  // its first row, Close
    } else {
      pressKeys("ctrl+w");
    }
    EXPECT_TRUE(waitUntil([] { return !updateWindow().has_value(); }, std::chrono::seconds(10)))
        << "the update window closes";
    EXPECT_TRUE(preferencesShown()) << "the preferences window behind it stays";
  }
}

// openbox holds every resize to a window's size limits, its user's and a
// program's alike; fluxbox only its user's, which it does by hand.
SKELBY_CASE_DESKTOPS(update_window_on_desktop, the_heading_shows_whole_at_the_smallest_size_and_the_largest_fits_a_display,
                     (test::Desktops{.windowManager = true, .compositor = true}),
                     "the window manager holds the resize that xdotool asks for to the window's size limits");

// The user makes the window as small as it goes: the heading of the check's
// failure still shows whole (it was cut to "Unable to check for new"); and as
// large as it goes: it stays within the largest display.
TEST_F(update_window_on_desktop, the_heading_shows_whole_at_the_smallest_size_and_the_largest_fits_a_display) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2001-01-01 00:00:00"))));
  ASSERT_TRUE(waitUntil([&] { return launchCheckDone(); })) << app->errorOutput();
  server_.serve(kFeedPath, {404, "gone"});
  chooseCheckForUpdates();
  ASSERT_TRUE(says(*app, "Unable to check for new version")) << app->errorOutput();
  const WindowInfo w = awaitWindow(*app, 500, 200);
  ASSERT_FALSE(HasFailure());
  // The heading's ink, right of the caution image, as the window first shows
  // it once drawn: the same in two pictures in a row (a busy machine showed
  // a picture taken while it was still being drawn).
  const auto headingInk = [](const ScreenImage& image, const WindowInfo& at) {
    return image.count(at.left + 56, at.top + 20, at.width - 56, 32, &isText);
  };
  int whole = 0;
  ASSERT_TRUE(screenShows(
      [&](const ScreenImage& image) {
        const int before = std::exchange(whole, headingInk(image, w));
        return whole > 100 && whole == before;
      },
      [&] { return grab(w); }))
      << "the heading";

  xdotool({"windowsize", std::to_string(w.id), "100", "100"});
  WindowInfo smallest = w;
  ASSERT_TRUE(waitUntil([&] {
    const auto now = updateWindow();
    if (now) smallest = *now;
    return now && now->width < w.width;
  })) << "the window at its smallest";
  EXPECT_TRUE(screenShows([&](const ScreenImage& image) { return std::abs(headingInk(image, smallest) - whole) <= whole / 50; },
                          [&] {
                            if (const auto now = updateWindow()) smallest = *now;
                            return grab(smallest);
                          }))
      << "the heading whole at " << smallest.width << " x " << smallest.height << ", " << whole << " pixels of ink";

  // The largest display of the layout is 2560 x 1440; the X screen is wider.
  xdotool({"windowsize", std::to_string(w.id), "5000", "1590"});
  WindowInfo largest = smallest;
  ASSERT_TRUE(waitUntil([&] {
    const auto now = updateWindow();
    if (now) largest = *now;
    return now && now->width > smallest.width;
  })) << "the window at its largest";
  EXPECT_LE(largest.width, 2560);
  EXPECT_LE(largest.height, 1440);
}

// Tab went along the status panel's buttons from right to left: it goes as
// they read, with the focus ring round the one that has the keys, and
// Shift+Tab goes back.
TEST_F(update_window_on_desktop, tab_visits_the_status_buttons_as_they_read_and_shift_tab_goes_back) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2001-01-01 00:00:00"))));
  ASSERT_TRUE(waitUntil([&] { return launchCheckDone(); })) << app->errorOutput();
  chooseCheckForUpdates();
  const WindowInfo w = awaitWindow(*app, 500, 200);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(says(*app, "No updates available at this time")) << app->errorOutput();
  clickAt(w.left + 250, w.top + 140);  // between the message and the buttons
  ASSERT_TRUE(waitUntil([&] { return focusedWindow() == w.id; })) << focusedWindowInstance();

  // Along the bottom of the 500-point window; each ring round the button.
  const struct {
    const char* name;
    ScreenRect ring;
  } buttons[] = {
      {"Preferences", {20, 160, 100, 20}},
      {"Product Page", {248, 160, 110, 20}},
      {"Check Again", {370, 160, 110, 20}},
  };
  const auto ringsShown = [&] {
    const ScreenImage image = grab(w);
    keepForAPerson(image);
    std::string shown;
    for (const auto& button : buttons) {
      const ScreenRect ring{w.left + button.ring.left, w.top + button.ring.top, button.ring.width, button.ring.height};
      if (focusRingAround(image, ring)) shown += std::string(shown.empty() ? "" : ", ") + button.name;
    }
    return shown;
  };
  const auto expectRingOnlyRound = [&](int button, const char* after) {
    std::string shown;
    EXPECT_TRUE(waitUntil([&] { return (shown = ringsShown()) == buttons[button].name; }))
        << after << ": the ring round " << buttons[button].name << " alone; it shows round [" << shown << "]";
  };
  EXPECT_EQ(ringsShown(), "") << "no ring before the keys reach a button";

  for (int button = 0; button < 3; ++button) {
    pressKeys("Tab");
    expectRingOnlyRound(button, "Tab");
  }
  pressKeys("Tab");
  expectRingOnlyRound(0, "Tab from the last button");
  pressKeys("shift+Tab");
  expectRingOnlyRound(2, "Shift+Tab from the first button");
  pressKeys("shift+Tab");
  expectRingOnlyRound(1, "Shift+Tab");
}
