/*
 * Draws classified release notes into an AppKit text view. Each paragraph from
 * classifyReleaseNotes becomes an attributed string with its font, plus the list style for list
 * items. Each rule is appended as prebuilt pieces. The fonts, the list style and the rule pieces
 * are made once per rendering. The text area overload renders first, then installs a click handler
 * that opens only web links, and last makes the links.
 */
#include "ReleaseNotesView.h"

#include "NotesMarkup.h"
#include "bridge/AppKit.h"
#include "corvane/TextArea.h"
#include "kit/DesktopOpener.h"
#include "kit/WindowUtilities.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Number.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextView.h"

#include <string>
#include <vector>

namespace update {
namespace {

// Attribute keys, given as the text of AppKit's attribute names.
constexpr std::string_view kColorAttribute = "NSColor";
constexpr std::string_view kFontAttribute = "NSFont";
constexpr std::string_view kParagraphStyleAttribute = "NSParagraphStyle";
constexpr std::string_view kStrikethroughAttribute = "NSStrikethrough";
constexpr std::string_view kStrikethroughColorAttribute = "NSStrikethroughColor";
constexpr std::string_view kBackgroundColorAttribute = "NSBackgroundColor";
constexpr double kRuleThickness = 2;  // points: the rule's band is as high as this font's line
constexpr ns::NSInteger kThickLine = 2;  // NSUnderlineStyleThick
constexpr base::DoubleSize kTextInset{20, 6};

// The fonts of one rendering, made once.
struct NotesFonts {
  ns::Font body, heading1, heading2, heading3, heading4, information;

  NotesFonts()
      : body(ns::Font::system(ns::Font::systemFontSize(), AppKit::NSFontWeight("NSFontWeightRegular"))),
        heading1(ns::Font::system(22)),
        heading2(ns::Font::system(17)),
        heading3(ns::Font::system(15)),
        heading4(ns::Font::system(13, AppKit::NSFontWeight("NSFontWeightMedium"))),
        information(ns::Font::system(ns::Font::smallSystemFontSize())) {}

  // Body is the fallback for any value without a case of its own.
  const ns::Font& of(NotesFont font) const {
    switch (font) {
      case NotesFont::heading1: return heading1;
      case NotesFont::heading2: return heading2;
      case NotesFont::heading3: return heading3;
      case NotesFont::heading4: return heading4;
      case NotesFont::information: return information;
      case NotesFont::body: break;
    }
    return body;
  }
};

// The list items' style: one left tab stop and a hanging indent under the
// text after it, a little more space after each item.
objc::Ref listStyle() {
  // The tab sits at the hanging indent: the bullet or label starts at the margin, the tab carries
  // the text to 23 points, and wrapped lines start there too.
  const objc::Ref tab = ns::TextTab::make(ns::kTextAlignmentLeft, kNotesListIndent);
  objc::Ref style = ns::ParagraphStyle::makeDefault();
  const ns::ParagraphStyle list(style.get());
  list.setTabStops(ns::Array::withObjects({tab.get()}).get());
  list.setFirstLineHeadIndent(0);
  list.setHeadIndent(kNotesListIndent);
  list.setParagraphSpacing(list.paragraphSpacing() + kNotesListExtraSpacing);
  return style;
}

// The rule in its pieces: its struck-through text, whose middle line is also
// a band of the rule's colour as high as that line's tiny font (its line end
// included, whose font counts for the line's height). GNUstep draws no
// strikethrough; it does draw a background colour.
std::vector<objc::Ref> ruleText(const ns::MutableDictionary& struck) {
  const std::string_view text = kNotesRuleText;
  // In the rule text's bytes the line ends sit at 0, 8 and 9, because each no-break space takes
  // two UTF-8 bytes. So lineStart is 1, lineEnd is 8, and the pieces span 0 to 1, 1 to 8, 8 to 9
  // and 9 to 10.
  const std::size_t lineStart = text.find('\n') + 1;
  const std::size_t lineEnd = text.find('\n', lineStart);
  const ns::MutableDictionary thin = ns::MutableDictionary::make(4);
  thin.addEntriesFrom(ns::Dictionary(struck.get()));
  thin.setObject(ns::Font::system(kRuleThickness).get(), kFontAttribute);
  const ns::MutableDictionary band = ns::MutableDictionary::make(4);
  // Band is copied from thin after thin's font is set, so the band carries the tiny font as well
  // as the strikethrough.
  band.addEntriesFrom(ns::Dictionary(thin.get()));
  band.setObject(ns::Color::underPageBackgroundColor().get(), kBackgroundColorAttribute);
  const auto piece = [&](std::size_t from, std::size_t to, const ns::MutableDictionary& attributes) {
    return ns::AttributedString::make(ns::String::make(text.substr(from, to - from)).get(), attributes.get());
  };
  std::vector<objc::Ref> pieces;
  // The first and last line ends carry the strikethrough but no font, so the empty lines around
  // the rule are not shrunk to the rule's tiny font.
  pieces.push_back(piece(0, lineStart, struck));
  pieces.push_back(piece(lineStart, lineEnd, band));
  pieces.push_back(piece(lineEnd, lineEnd + 1, thin));
  pieces.push_back(piece(lineEnd + 1, text.size(), struck));
  return pieces;
}

}  // namespace

void renderReleaseNotes(ns::TextView view, std::string_view notes) {
  objc::AutoreleasePool pool;
  const std::vector<NotesParagraph> paragraphs = classifyReleaseNotes(notes);
  const objc::Ref list = listStyle();
  const NotesFonts fonts;

  const ns::MutableAttributedString storage = view.textStorage();
  // The old text is cleared and every paragraph appended inside one batch, which endEditing
  // closes.
  storage.beginEditing();
  storage.deleteCharacters(objc::NSRange{0, storage.length()});
  view.setTextContainerInset(kTextInset);

  // One attribute set is reused for every paragraph: the colour stays, the font is replaced each
  // time, and the list style is added and removed per item.
  const ns::MutableDictionary line = ns::MutableDictionary::make(4);
  line.setObject(ns::Color::textColor().get(), kColorAttribute);
  const ns::MutableDictionary ruleAttributes = ns::MutableDictionary::make(2);
  ruleAttributes.setObject(ns::Number::withInteger(kThickLine).get(), kStrikethroughAttribute);
  ruleAttributes.setObject(ns::Color::underPageBackgroundColor().get(), kStrikethroughColorAttribute);
  const std::vector<objc::Ref> rule = ruleText(ruleAttributes);

  for (const NotesParagraph& paragraph : paragraphs) {
    if (paragraph.rule) {
      for (const objc::Ref& piece : rule) storage.appendAttributedString(piece.get());
      continue;
    }
    line.setObject(fonts.of(paragraph.font).get(), kFontAttribute);
    if (paragraph.listItem) line.setObject(list.get(), kParagraphStyleAttribute);
    // Each paragraph gets its own line end, since the classified text has none.
    const objc::Ref text = ns::AttributedString::make(ns::String::make(paragraph.text + "\n").get(), line.get());
    storage.appendAttributedString(text.get());
    // Removed after each append so that a following plain paragraph does not take the list style.
    line.removeObject(kParagraphStyleAttribute);
  }
  storage.endEditing();
}

void renderReleaseNotes(crv::TextArea& area, std::string_view notes) {
  renderReleaseNotes(ns::TextView(Pelkit::NSTextView(area)), notes);
  // Notes come from the feed: only web pages open from them.
  area.LinkClicked = [](id link, unsigned long) {
    // A clicked link may arrive as a URL object or as another object; either way, its text is what
    // the check reads.
    const std::string address =
        objc::isKindOf(link, "NSURL") ? ns::URL(link).absoluteString() : ns::Object(link).description();
    // Only addresses that notesLinkOpens accepts reach the opener, and the opener's result is what
    // the handler returns.
    if (!notesLinkOpens(address)) return true;  // not followed
    return Pelkit::openWebPage(address, "YsUpdateEngineV9.renderReleaseNotes");
  };
  // Links are made only after the rendered text is in place.
  Pelkit::updateLinks(area);
}

}  // namespace update
