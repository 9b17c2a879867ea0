// The release notes' markup, line by line: which lines are headings, small
// print, list items, rules or plain text, and what each shows.

#include "update/engine/NotesMarkup.h"

#include <gtest/gtest.h>

namespace update {
namespace {

// Builds the expected paragraphs. As `rule` and `item` show, the first field marks a rule and the
// last one marks a list item.
NotesParagraph body(std::string text) { return {false, std::move(text), NotesFont::body, false}; }
NotesParagraph styled(NotesFont font, std::string text) { return {false, std::move(text), font, false}; }
NotesParagraph item(std::string text) { return {false, std::move(text), NotesFont::body, true}; }
const NotesParagraph rule{true, "", NotesFont::body, false};

// A heading needs one to four '#' and then a space. "^ " gives small print, and "* " becomes a
// bullet and a tab. "= " takes the next character as the label, a whole character even when it is
// two UTF-8 bytes, and drops the character after it. Only an exact "---" is a rule, and anything
// else stays unchanged as body text.
TEST(notesMarkup, each_line_is_classified_by_its_prefix) {
  const struct {
    const char* line;
    NotesParagraph shown;
  } cases[] = {
      {"# Skelby 1.2", styled(NotesFont::heading1, "Skelby 1.2")},
      {"## What's new", styled(NotesFont::heading2, "What's new")},
      {"### Fixes", styled(NotesFont::heading3, "Fixes")},
      {"#### Small ones", styled(NotesFont::heading4, "Small ones")},
      {"# ", styled(NotesFont::heading1, "")},
      {"#", body("#")},
      {"#Heading", body("#Heading")},
      {"##### Five", body("##### Five")},
      {"^ Available yesterday", styled(NotesFont::information, "Available yesterday")},
      {"^", body("^")},
      {"* Faster start", item(" \u2022\tFaster start")},
      {"* ", item(" \u2022\t")},
      {"*Word", body("*Word")},
      {" * Word", body(" * Word")},
      {"= A Added a ruler", item("A\tAdded a ruler")},
      {"= AB text", item("A\t text")},
      {"= ", item("\t")},
      {"= \u00c4 Umlaut label", item("\u00c4\tUmlaut label")},
      {"---", rule},
      {"--- ", body("--- ")},
      {" ---", body(" ---")},
      {"", body("")},
      {"Plain text with https://example.test/", body("Plain text with https://example.test/")},
      {"# \u00dcber alles", styled(NotesFont::heading1, "\u00dcber alles")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<NotesParagraph> paragraphs = classifyReleaseNotes(c.line);
    // A single line with no line end must give exactly one paragraph.
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0], c.shown);
  }
}

TEST(notesMarkup, the_four_line_example_gives_a_title_an_item_a_rule_and_a_remark) {
  EXPECT_EQ(classifyReleaseNotes("# Title\n* Item text\n---\n^ Remark"),
            (std::vector<NotesParagraph>{styled(NotesFont::heading1, "Title"), item(" \u2022\tItem text"), rule,
                                         styled(NotesFont::information, "Remark")}));
}

// Feeds written on other systems keep their rules and lose no line.
TEST(notesMarkup, every_kind_of_line_end_splits_the_same_way) {
  const std::vector<NotesParagraph> expected{body("One"), rule, body(""), body("Two")};
  // LF, CRLF and a lone CR each end one line. In the last text, "\n\r" counts as two ends, which
  // gives the empty line.
  for (const char* notes : {"One\n---\n\nTwo", "One\r\n---\r\n\r\nTwo", "One\r---\r\rTwo", "One\r\n---\n\rTwo"}) {
    SCOPED_TRACE(::testing::PrintToString(notes));
    EXPECT_EQ(classifyReleaseNotes(notes), expected);
  }
  // A final line end still opens one more paragraph, an empty one.
  EXPECT_EQ(classifyReleaseNotes("Last\n"), (std::vector<NotesParagraph>{body("Last"), body("")}));
}

TEST(notesMarkup, only_web_pages_open_from_the_notes) {
  // Only http and https open, in any letter case, and only with something after "://" and nothing
  // before the scheme.
  for (const char* address : {"https://tarnwick.test/skelby", "http://tarnwick.test/", "HTTPS://TARNWICK.TEST/"}) {
    EXPECT_TRUE(notesLinkOpens(address)) << address;
  }
  for (const char* address : {"file:///etc/passwd", "mailto:someone@tarnwick.test", "javascript:alert(1)",
                              "smb://share/x", "https://", "httpsx://tarnwick.test", " https://tarnwick.test", ""}) {
    EXPECT_FALSE(notesLinkOpens(address)) << address;
  }
}

}  // namespace
}  // namespace update
