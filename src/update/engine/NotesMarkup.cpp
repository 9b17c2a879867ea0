#include "NotesMarkup.h"

#include "base/Text.h"

#include <algorithm>

namespace update {
namespace {

// The byte length of the UTF-8 character that begins with `lead` (1 for a
// stray continuation byte, so that a broken text still moves on).
std::size_t characterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The text after the first `count` characters; empty when it has fewer.
std::string_view afterCharacters(std::string_view line, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count && at < line.size(); ++i) {
    at = std::min(line.size(), at + characterLength(static_cast<unsigned char>(line[at])));
  }
  return line.substr(at);
}

// The first character of `line`, whole.
std::string_view firstCharacter(std::string_view line) {
  if (line.empty()) return {};
  return line.substr(0, std::min(line.size(), characterLength(static_cast<unsigned char>(line[0]))));
}

NotesParagraph classify(std::string_view line) {
  NotesParagraph paragraph;
  if (line == "---") {
    paragraph.rule = true;
    return paragraph;
  }
  const auto shown = [&](NotesFont font, std::size_t drop) {
    paragraph.font = font;
    paragraph.text = afterCharacters(line, drop);
    return paragraph;
  };
  if (line.starts_with("# ")) return shown(NotesFont::heading1, 2);
  if (line.starts_with("## ")) return shown(NotesFont::heading2, 3);
  if (line.starts_with("### ")) return shown(NotesFont::heading3, 4);
  if (line.starts_with("#### ")) return shown(NotesFont::heading4, 5);
  // Any other line, "#"-lines that are no heading included, is body text.
  if (line.starts_with("^ ")) return shown(NotesFont::information, 2);
  if (line.starts_with("= ")) {
    // The label is the one character after "= "; the one after it (a blank
    // as a rule) gives way to the tab.
    const std::string_view rest = afterCharacters(line, 2);
    paragraph.text = std::string(firstCharacter(rest)) + "\t" + std::string(afterCharacters(rest, 2));
    paragraph.listItem = true;
    return paragraph;
  }
  if (line.starts_with("* ")) {
    paragraph.text = " \u2022\t" + std::string(afterCharacters(line, 2));
    paragraph.listItem = true;
    return paragraph;
  }
  paragraph.text = line;
  return paragraph;
}

}  // namespace

bool notesLinkOpens(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (address.size() > scheme.size() &&
        base::equals(address.substr(0, scheme.size()), scheme, base::CaseSensitivity::Insensitive)) {
      return true;
    }
  }
  return false;
}

std::vector<NotesParagraph> classifyReleaseNotes(std::string_view notes) {
  std::vector<NotesParagraph> paragraphs;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = notes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      paragraphs.push_back(classify(notes.substr(start)));
      return paragraphs;
    }
    paragraphs.push_back(classify(notes.substr(start, end - start)));
    start = end + (notes.substr(end, 2) == "\r\n" ? 2 : 1);
  }
}

}  // namespace update
