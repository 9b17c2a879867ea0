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
  EXPECT_FALSE(rule.objectForKey("NSFont"));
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
