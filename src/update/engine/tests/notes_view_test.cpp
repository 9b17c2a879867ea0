// Release notes rendered into a real text view: the styled runs each kind of
// line gives, one editing batch, and links that open web pages only.

#include "corvane/ApplicationObject.h"
#include "corvane/TextArea.h"
#include "corvane/WindowObject.h"
#include "macos/MissingAppKit.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Number.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextView.h"
#include "update/engine/ReleaseNotesView.h"
#include "RunLoopUntil.h"
#include "ScreenGrab.h"

#include <gtest/gtest.h>

namespace {

class notesView : public ::testing::Test {
 protected:
  void SetUp() override {
    app.start();
    macos::installMissingAppKit();  // as at the program's start
    crv::Window::Options options;
    options.bounds = {200, 200, 600, 400};
    window = crv::makeWindow<crv::Window>(options);
    area = window->add<crv::TextArea>(base::IntRect{0, 0, 600, 400});
    area->setReadOnly(true);
  }
  void TearDown() override { window->Close(); }

  ns::MutableAttributedString storage() const { return ns::TextView(area->textView()).textStorage(); }
  // The attributes of the first character of `text`.
  ns::Dictionary attributesOf(std::string_view text) const {
    const std::string shown = storage().string();
    const std::size_t at = shown.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    // UTF-16 index: every character before the ones looked for here is ASCII
    // or one unit long.
    std::size_t index = 0;
    for (std::size_t i = 0; i < at; ++i) index += (static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80;
    return ns::Dictionary(storage().attributesAtIndex(index));
  }
  double sizeOf(std::string_view text) const {
    return ns::Font(attributesOf(text).objectForKey("NSFont")).pointSize();
  }

  crv::Application app;
  std::shared_ptr<crv::Window> window;
  std::shared_ptr<crv::TextArea> area;
};

TEST_F(notesView, each_kind_of_line_takes_its_style) {
  area->setText("old text");
  update::renderReleaseNotes(*area,
                             "# Title\n## Second\n### Third\n#### Fourth\n* Item text\n---\n^ Remark\n#Hash\nPlain");
  EXPECT_EQ(storage().string(),
            "Title\nSecond\nThird\nFourth\n \u2022\tItem text\n\n\u00a0 \t \u00a0\n\n"
            "Remark\n#Hash\nPlain\n");
  EXPECT_EQ(sizeOf("Title"), 22);
  EXPECT_EQ(sizeOf("Second"), 17);
  EXPECT_EQ(sizeOf("Third"), 15);
  EXPECT_EQ(sizeOf("Fourth"), 13);
  EXPECT_EQ(sizeOf("Remark"), ns::Font::smallSystemFontSize());
  EXPECT_EQ(sizeOf("#Hash"), ns::Font::systemFontSize()) << "a # line that is no heading has the body font";
  EXPECT_EQ(sizeOf("Plain"), ns::Font::systemFontSize());
  EXPECT_TRUE(attributesOf("Title").objectForKey("NSColor"));

  const ns::ParagraphStyle list(attributesOf("Item").objectForKey("NSParagraphStyle"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list.headIndent(), 23);
  EXPECT_EQ(list.firstLineHeadIndent(), 0);
  const ns::Array tabs(list.tabStops());
  ASSERT_EQ(tabs.count(), 1u);
  EXPECT_EQ(ns::TextTab(tabs.objectAt(0)).location(), 23);
  // The list style does not carry over (the text system may give a line the
  // default style of its own).
  const ns::ParagraphStyle after(attributesOf("Remark").objectForKey("NSParagraphStyle"));
  EXPECT_EQ(after.headIndent(), 0);
  EXPECT_NE(after.get(), list.get());

  const ns::Dictionary rule = attributesOf("\u00a0");
  EXPECT_EQ(ns::Number(rule.objectForKey("NSStrikethrough")).integerValue(), 2);
  EXPECT_TRUE(rule.objectForKey("NSStrikethroughColor"));
  EXPECT_EQ(ns::Font(rule.objectForKey("NSFont")).pointSize(), 2) << "the drawn band's thickness";
  EXPECT_TRUE(rule.objectForKey("NSBackgroundColor"));
  EXPECT_EQ(ns::TextView(area->textView()).textContainerInset(), (base::DoubleSize{20, 6}));
  EXPECT_TRUE(area->readOnly());
}

TEST_F(notesView, windows_line_ends_keep_the_rule) {
  update::renderReleaseNotes(*area, "One\r\n---\r\nTwo");
  EXPECT_EQ(storage().string(), "One\n\n\u00a0 \t \u00a0\n\nTwo\n");
}

TEST_F(notesView, web_addresses_become_links_and_only_web_pages_open) {
  update::renderReleaseNotes(*area, "# See https://tarnwick.test/notes\nfile:///etc/passwd");
  EXPECT_TRUE(attributesOf("https://").objectForKey("NSLink")) << "a link also in a heading";
  ASSERT_TRUE(area->LinkClicked);
  const ns::URL file = ns::URL::withString("file:///etc/passwd");
  EXPECT_TRUE(area->LinkClicked(file.get(), 0)) << "a file link is taken and not opened";
}

}  // namespace

namespace {

// Rows of the window's picture that hold a long run of one mid grey: the rule.
std::vector<int> ruleRows(const skelby::test::ScreenImage& picture) {
  const auto grey = [](skelby::test::Pixel p) {
    return p.red == p.green && p.green == p.blue && p.red > 64 && p.red < 224;
  };
  std::vector<int> rows;
  for (int y = picture.top(); y < picture.top() + picture.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = picture.left() + 10; x < picture.left() + picture.width(); ++x) {
      run = grey(picture.at(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= 60) rows.push_back(y);
  }
  return rows;
}

// GNUstep draws no strikethrough: the rule between two releases is drawn as
// a thin band that parts them on screen.
TEST_F(notesView, the_rule_is_drawn_between_the_releases) {
  update::renderReleaseNotes(*area, "One\n---\nTwo\n\nThree");
  window->Show();
  std::vector<int> rows;
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] {
    rows = ruleRows(skelby::test::grabScreen(200, 200, 600, 400));
    return !rows.empty();
  }, std::chrono::seconds(5))) << "no rule on screen";
  // One band, a few pixels high, well below the first line and above the last.
  EXPECT_LE(rows.back() - rows.front() + 1, 6);
  EXPECT_EQ(static_cast<int>(rows.size()), rows.back() - rows.front() + 1);
  EXPECT_GT(rows.front() - 200, 20);
  EXPECT_LT(rows.back() - 200, 70);
}

}  // namespace
