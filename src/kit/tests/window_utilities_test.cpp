/*
 * Integration tests for the window utilities, run against real windows on the two-display layout
 * that the fixture sets up, with the application started and Pelkit initialised before each test.
 * They check which display a window counts as on, resizing that keeps the top edge, deferred
 * showing, view invalidation, link detection and link clicks in text areas, image and label
 * helpers, and pinstripe and pocket drawing on off-screen pictures. Several tests poll the run
 * loop until the expected state appears, and each window a test opens is closed before it ends.
 */
#include "DisplayLayoutFixture.h"
#include "FileContents.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "kit/LaunchSetup.h"
#include "kit/ValueConversionNames.h"
#include "kit/WindowUtilities.h"

#include "bridge/AppKit.h"
#include "corvane/ApplicationObject.h"
#include "corvane/Canvas.h"
#include "corvane/Picture.h"
#include "corvane/Screens.h"
#include "corvane/TextArea.h"
#include "corvane/WindowObject.h"
#include "objc/Ref.h"
#include "objc/ns/ImageView.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextView.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using skelby::test::contentOf;

// Builds a window of the given kind at the given bounds, with every other option left at its
// default.
std::shared_ptr<crv::Window> windowAt(const base::IntRect& bounds,
                                      crv::Window::Kind kind = crv::Window::Kind::Document) {
  crv::Window::Options options;
  options.bounds = bounds;
  options.kind = kind;
  return crv::makeWindow<crv::Window>(options);
}

bool needsDisplay(id view) { return ns::View(view).needsDisplay(); }

// Windows on the two-display layout: display 1 is 1920x1200 at (0,0),
// display 2 is 2560x1440 at (1920,0).
struct WindowUtilities : skelby::test::DisplayLayoutTest {
  crv::Application application;
  // Built with the fixture and destroyed with it, so this autorelease pool spans the whole test.
  objc::AutoreleasePool pool;
  void SetUp() override {
    DisplayLayoutTest::SetUp();
    application.start();
    Pelkit::initWithArguments({});
  }
};

TEST_F(WindowUtilities, screen_index_is_the_display_under_the_centre) {
  struct Case {
    base::IntRect bounds;
    int index;
    const char* what;
  };
  // Each window is 400 wide, so its centre is at x + 200. At 1800 the centre is 2000, inside
  // display 2. At 1720 it is exactly 1920, the border, which counts as index 0. At 4600 it is
  // 4800, past display 2's right edge at 4480, and falls back to index 0.
  const Case cases[] = {
      {{100, 200, 400, 300}, 0, "on the main display"},
      {{2500, 300, 400, 300}, 1, "on the second display"},
      {{1800, 300, 400, 300}, 1, "straddling, centre on the second"},
      {{1720, 300, 400, 300}, 0, "centre on the border"},
      {{4600, 300, 400, 300}, 0, "outside every display"},
  };
  for (const Case& c : cases) {
    // Borderless, like the notch: the system keeps titled windows on one display.
    auto window = windowAt(c.bounds, crv::Window::Kind::PlainBox);
    // Confirms the window sits where it was asked to, so a wrong index below cannot come from the
    // system moving it.
    ASSERT_EQ(window->Left(), c.bounds.x()) << c.what;
    EXPECT_EQ(Pelkit::screenIndex(*window), c.index) << c.what;
    window->Close();
  }
}

TEST_F(WindowUtilities, smooth_resize_keeps_the_other_dimension_and_the_top_edge) {
  auto window = windowAt({300, 200, 400, 300});
  window->Show();
  skelby::test::runLoopFor(50ms);
  const int top = window->Top();
  const int left = window->Left();
  // A width of 0 here and a height of -1 below both leave that dimension as it was, as the checks
  // for width 400 and height 250 show. Each of the two Redraw modes is exercised once.
  Pelkit::smoothResize(*window, 0, 250, Pelkit::Redraw::Now);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return window->Height() == 250; }));
  EXPECT_EQ(window->Width(), 400);
  EXPECT_EQ(window->Top(), top);
  EXPECT_EQ(window->Left(), left);

  Pelkit::smoothResize(*window, 320, -1, Pelkit::Redraw::WithNextPaint);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return window->Width() == 320; }));
  EXPECT_EQ(window->Height(), 250);
  EXPECT_EQ(window->Top(), top);
  window->Close();
}

TEST_F(WindowUtilities, show_when_ready_waits_for_the_main_loop_without_child_windows) {
  auto window = windowAt({300, 200, 200, 100});
  // Without a child window, showing is put off to the main loop: the window is still hidden on
  // return and becomes visible only once the run loop turns.
  Pelkit::showWhenReady(window);
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return window->Visible(); }));
  window->Close();
}

TEST_F(WindowUtilities, show_when_ready_shows_a_window_with_a_child_at_once) {
  auto parent = windowAt({300, 200, 200, 100});
  auto child = windowAt({320, 220, 50, 50});
  child->Show();
  ns::Window(parent->native()).addChildWindow(ns::Window(child->native()), ns::WindowAbove);
  // With a visible child attached, the parent is shown during the call itself.
  Pelkit::showWhenReady(parent);
  EXPECT_TRUE(parent->Visible());
  // A visible window with a child is left as it is, never hidden.
  Pelkit::showWhenReady(parent);
  EXPECT_TRUE(parent->Visible());
  skelby::test::runLoopFor(20ms);
  EXPECT_TRUE(parent->Visible());
  child->Close();
  parent->Close();
}

TEST_F(WindowUtilities, invalidating_a_view_marks_its_whole_tree) {
  auto window = windowAt({300, 200, 200, 100});
  auto canvas = window->add<crv::Canvas>(base::IntRect{10, 10, 50, 50});
  auto inner = window->add<crv::Canvas>(base::IntRect{20, 20, 10, 10});
  window->Show();
  id content = ns::Window(window->native()).contentView().get();
  // Waits for the first display pass to finish, so any needsDisplay seen afterwards comes from the
  // invalidation alone.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !needsDisplay(content) && !needsDisplay(canvas->native()); }));
  Pelkit::NSViewInvalidate(content);
  EXPECT_TRUE(needsDisplay(content));
  EXPECT_TRUE(needsDisplay(canvas->native()));
  EXPECT_TRUE(needsDisplay(inner->native()));
  window->Close();
}

TEST_F(WindowUtilities, text_areas_give_their_text_view_and_keep_their_state_through_link_updates) {
  auto window = windowAt({300, 200, 300, 200});
  auto area = window->add<crv::TextArea>(base::IntRect{10, 10, 200, 100});
  area->setText("Read https://example.com/notes for more.");
  EXPECT_EQ(Pelkit::NSTextView(*area), area->textView());
  EXPECT_TRUE(objc::isKindOf(Pelkit::NSTextView(*area), "NSTextView"));

  // Runs once read-only and once editable, checking that updateLinks leaves the read-only flag,
  // the text checking types and the text unchanged.
  for (const bool readOnly : {true, false}) {
    area->setReadOnly(readOnly);
    const ns::TextView textView(area->textView());
    // The text checking types are compared only when the view answers that selector; otherwise 0
    // stands in for both sides.
    const bool checks = textView.respondsTo("enabledTextCheckingTypes");
    const auto types = checks ? textView.enabledTextCheckingTypes() : 0ULL;
    Pelkit::updateLinks(*area);
    EXPECT_EQ(area->readOnly(), readOnly);
    if (checks) {
      EXPECT_EQ(textView.enabledTextCheckingTypes(), types);
    }
    EXPECT_EQ(area->text(), "Read https://example.com/notes for more.");
  }
  window->Close();
}

// What the native link attribute of the character at `index` opens; "" for
// no link.
std::string linkAt(const crv::TextArea& area, unsigned long index) {
  // The link attribute may be an NSURL or a plain string, and each is turned into text its own
  // way.
  const ns::Object link(ns::TextView(area.textView()).textStorage().attributeAtIndex("NSLink", index));
  if (!link) return "";
  return link.isKindOf("NSURL") ? ns::URL(link.get()).absoluteString() : ns::String(link.get()).text();
}

TEST_F(WindowUtilities, link_updates_mark_web_and_mail_addresses) {
  auto window = windowAt({300, 200, 400, 200});
  auto area = window->add<crv::TextArea>(base::IntRect{10, 10, 380, 180});
  area->setReadOnly(true);
  area->setText("Read https://tarnwick.example/notes, or mail support@tarnwick.example.");
  Pelkit::updateLinks(*area);
  // "Read " takes indices 0 to 4, so the 30-character web address spans 5 to 34, and the comma at
  // 35 is not linked. The mail address starts at 45 and its 24 characters end at 68, leaving the
  // closing period at 69 unlinked. A mail address is linked with a mailto: scheme.
  const struct {
    unsigned long index;
    const char* link;
  } characters[] = {
      {0, ""},  {5, "https://tarnwick.example/notes"},  {34, "https://tarnwick.example/notes"},
      {35, ""}, {45, "mailto:support@tarnwick.example"}, {68, "mailto:support@tarnwick.example"},
      {69, ""},
  };
  for (const auto& c : characters) EXPECT_EQ(linkAt(*area, c.index), c.link) << c.index;
  EXPECT_TRUE(area->readOnly());

  // New text is looked at afresh.
  area->setText("See www.tarnwick.example today");
  Pelkit::updateLinks(*area);
  EXPECT_EQ(linkAt(*area, 0), "");
  EXPECT_EQ(linkAt(*area, 4), "http://www.tarnwick.example");
  window->Close();
}

// A click on a link, with the mouse as a user clicks, hands the link to the
// desktop's opener.
TEST_F(WindowUtilities, clicking_a_link_opens_it_through_the_desktop) {
  const fs::path bin = skelby::test::testRoot() / "bin";
  fs::create_directories(bin);
  const fs::path record = skelby::test::testRoot() / "opened.txt";
  // A script named xdg-open in the test's bin directory, put first on PATH, appends its first
  // argument as a line to opened.txt, so the test can read what the desktop opener was asked to
  // open.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

  auto window = windowAt({300, 200, 400, 200});
  auto area = window->add<crv::TextArea>(base::IntRect{10, 10, 380, 180});
  area->setReadOnly(true);
  area->setText("https://tarnwick.example/notes are new.");
  Pelkit::updateLinks(*area);
  window->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return window->Visible(); }));
  skelby::test::runLoopFor(200ms);

  // The middle of the link's fifth character, in X root coordinates.
  const ns::TextView textView(area->textView());
  const ns::LayoutManager layout = textView.layoutManager();
  // Character range {4, 1} is the fifth character, well inside the link.
  const base::DoubleRect box = layout.boundingRectForGlyphRange(layout.glyphRangeForCharacterRange({4, 1}),
                                                                textView.textContainer());
  const base::DoublePoint origin = textView.textContainerOrigin();
  const base::DoublePoint inView{box.x() + origin.x + box.width() / 2, box.y() + origin.y + box.height() / 2};
  const base::DoublePoint inWindow = textView.convertPointToView(inView, nil);
  const base::DoubleRect frame = ns::Window(window->native()).frame();
  const int x = static_cast<int>(frame.origin.x + inWindow.x);
  // X root coordinates grow downward and AppKit window coordinates upward, so y is flipped against
  // the root window's height.
  const int y = static_cast<int>(crv::rootHeight() - (frame.origin.y + inWindow.y));
  const std::string click = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return contentOf(record) == "https://tarnwick.example/notes\n"; }))
      << contentOf(record);
  window->Close();
}

TEST_F(WindowUtilities, image_views_take_a_native_image) {
  objc::Ref imageView = objc::Ref::adopt(objc::allocInit("NSImageView"));
  crv::Picture picture(4, 4);
  objc::Ref image = picture.nativeImage();
  Pelkit::NSImage(imageView.get(), image.get());
  // The view holds the very image object it was given.
  EXPECT_EQ(ns::ImageView(imageView.get()).image(), image.get());
}

TEST_F(WindowUtilities, labels_measure_their_text_once_placed_on_a_window) {
  objc::Ref view = objc::Ref::adopt(objc::allocInit("NSView"));
  Pelkit::LabelText label;
  label.width = 120;
  label.height = 20;
  label.text = "Check for updates";
  // Until the label has a view, its content size is just its stored width and height.
  EXPECT_EQ(Pelkit::contentWidth(label), 120);  // not placed yet
  EXPECT_EQ(Pelkit::contentHeight(label), 20);

  label.view = view.get();
  crv::Picture reference(10, 10);
  const double lineHeight = reference.graphics().TextHeight();
  const double regular = Pelkit::contentWidth(label);
  EXPECT_GT(regular, 0);
  label.bold = true;
  EXPECT_GT(Pelkit::contentWidth(label), regular);
  label.bold = false;
  label.fontSize = 26;
  EXPECT_GT(Pelkit::contentWidth(label), regular * 1.5);
  label.fontSize = 0;

  label.text = "";
  // Empty text still takes one line, plus 6 of vertical padding.
  EXPECT_DOUBLE_EQ(Pelkit::contentHeight(label), lineHeight + 6);
  label.text = "Check for updates";
  // Adding 4 to the one-line width keeps the text on a single line, so 4 is the horizontal room
  // the label needs beyond its text.
  label.width = 4 + regular;  // just fits
  EXPECT_DOUBLE_EQ(Pelkit::contentHeight(label), lineHeight + 6);
  label.width = 4 + reference.graphics().TextWidth("updates");  // one word a line
  // A width that only fits "updates" puts "Check", "for" and "updates" on three lines, each one
  // line height tall.
  EXPECT_DOUBLE_EQ(Pelkit::contentHeight(label), 3 * lineHeight + 6);
}

// Pen size 2: a line at y covers the rows y - 1 and y.
TEST_F(WindowUtilities, pinstripes_start_at_the_offset_modulo_four) {
  auto window = windowAt({300, 200, 100, 100});
  ASSERT_FALSE(Pelkit::isDark(*window));
  struct Case {
    int offset;
    std::set<int> rows;  // painted rows among 0..7
  };
  // Lines fall on the pinstripe rows, each covering the row above it too. Offset 0 gives lines at
  // 0, 4 and 8, painting rows {0, 3, 4, 7} within 0..7. Offset -1 gives -1, 3 and 7, painting {2,
  // 3, 6, 7}. Offsets 5 and -3 both start at a remainder reaching rows 0, 1, 4 and 5.
  const Case cases[] = {
      {0, {0, 3, 4, 7}}, {5, {0, 1, 4, 5}}, {2, {1, 2, 5, 6}}, {-3, {0, 1, 4, 5}}, {-1, {2, 3, 6, 7}},
  };
  for (const Case& c : cases) {
    crv::Picture picture(6, 8);
    Pelkit::pinstripesForContentDraw(*window, picture.graphics(), c.offset);
    for (int row = 0; row < 8; ++row) {
      const crv::Color pixel = picture.pixel(3, row);
      if (c.rows.count(row) != 0) {
        EXPECT_EQ(pixel.red, 255) << c.offset << " row " << row;
        EXPECT_NEAR(pixel.alpha, 170, 2) << c.offset << " row " << row;
      } else {
        EXPECT_EQ(pixel, crv::kClear) << c.offset << " row " << row;
      }
    }
  }
  window->Close();
}

// Pen size 1: a line at y is half in the row y - 1 and half in the row y.
TEST_F(WindowUtilities, pocket_lines_fade_and_leave_the_transparency_at_85) {
  crv::Picture picture(20, 10);
  crv::Graphics& g = picture.graphics();
  // In column 6, rows 2 to 5 carry lines that fade downward, while rows 1 and 6 and the columns 1
  // and 13 outside the span stay untouched.
  Pelkit::drawPocket(g, 2, 3, 10);
  EXPECT_EQ(g.Transparency(), 85);
  const auto opacity = [&](int row) { return 255 - picture.pixel(6, row).alpha; };
  EXPECT_EQ(opacity(1), 0);
  EXPECT_GT(opacity(2), opacity(5));  // the full line above the faintest
  EXPECT_GT(opacity(5), 0);
  EXPECT_EQ(opacity(6), 0);
  EXPECT_EQ(picture.pixel(1, 3), crv::kClear);
  EXPECT_EQ(picture.pixel(13, 3), crv::kClear);
  // The strongest line is drawn in the separator colour, compared here on its red channel within
  // 2.
  const crv::Color separator = Pelkit::corvaneColorFromNSColor(objc::objectOf(AppKit::NSColor_seperatorColorToUse()));
  EXPECT_NEAR(picture.pixel(6, 2).red, separator.red, 2);
}

}  // namespace
