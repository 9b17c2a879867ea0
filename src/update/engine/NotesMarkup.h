#pragma once
// The release notes' line markup, classified: each line of the notes becomes
// one styled paragraph (or the rule between two releases) with the text it
// shows. Headings "# " to "#### ", small information lines "^ ", labelled
// "= " and bulleted "* " list items, "---" rules, plain lines. Drawing the
// result is the platform's (ReleaseNotesView). Pure: no platform here.

#include <string>
#include <string_view>
#include <vector>

namespace update {

enum class NotesFont {
  body,         // the system font at the system size, regular weight
  heading1,     // 22 points
  heading2,     // 17 points
  heading3,     // 15 points
  heading4,     // 13 points, medium weight
  information,  // the small system size
};

struct NotesParagraph {
  // A rule between two releases: shows as a struck-through line between two
  // empty lines; `text` and `font` are then unused.
  bool rule = false;
  std::string text;
  NotesFont font = NotesFont::body;
  // A list item: one left tab stop and a hanging indent, more space after.
  bool listItem = false;

  friend bool operator==(const NotesParagraph&, const NotesParagraph&) = default;
};

// The list items' tab stop and hanging indent, and the space they add after
// themselves, in points.
inline constexpr double kNotesListIndent = 23;
inline constexpr double kNotesListExtraSpacing = 5;
// The rule's text: no-break spaces, blanks and a tab to strike through,
// between two empty lines.
inline constexpr std::string_view kNotesRuleText = "\n\u00a0 \t \u00a0\n\n";

// Whether a link in the notes opens when clicked: web pages only (http and
// https, letter case aside), never files, programs or other schemes.
bool notesLinkOpens(std::string_view address);

// One paragraph per line. CR LF and lone CR line ends count as line ends.
std::vector<NotesParagraph> classifyReleaseNotes(std::string_view notes);

}  // namespace update
