/*
 * Builds a candidate's notes text: its "i", followed, when the item has an address, by lines
 * starting "^ " that the notes markup shows as small information lines. The member readers fall
 * back to 0 or to empty text for a value that is missing or of another form.
 */
#include "ReleaseNotes.h"

#include "kit/Formatting.h"

namespace update::feed {
namespace {

std::int64_t integerMember(const Json& item, const char* key) {
  const Json* value = member(item, key);
  return value != nullptr ? integerOf(*value).value_or(0) : 0;
}

std::string textMember(const Json& item, const char* key) {
  const Json* value = member(item, key);
  return value != nullptr ? textOf(*value).value_or("") : "";
}

}  // namespace

std::string candidateNotes(const Json& candidate, const FeedMatchInputs& inputs) {
  std::string notes = textMember(candidate, "i");
  const Json* address = member(candidate, "u");
  if (address == nullptr) return notes;
  const std::string lineEnd(kNotesLineEnd);
  // Each line is joined with a line end in front of it, so line("") leaves one empty line between
  // "i" and the information lines.
  const auto line = [&](const std::string& text) { notes += lineEnd + text; };
  line("");
  line("^ " + textMember(candidate, "u"));
  // The item's tests made sure that "d" reads as a date.
  const Pelkit::Moment released = Pelkit::SQLDateTimeAtGMT(textMember(candidate, "d"));
  line("^ Available " + Pelkit::relativeDateAndTime(released, inputs.now));
  if (integerMember(candidate, "t") == 2) line("^ THIS IS A PRERELEASE VERSION");
  const std::int64_t archive = integerMember(candidate, "c");
  if (archive > 0) {
    // With an address present and "c" positive, the tests made "s" a non-negative integer, so both
    // casts keep their values. For example, a "c" of 1000 and an "s" of 3000 ask for
    // formatBytes(4000) of free space.
    const auto archiveBytes = static_cast<std::uint64_t>(archive);
    const auto expandedBytes = static_cast<std::uint64_t>(integerMember(candidate, "s"));
    line("^ Requires macOS " + textMember(candidate, "m") + ", " + Pelkit::formatBytes(archiveBytes + expandedBytes) +
         " of free space (" + "archive: " + Pelkit::formatBytes(archiveBytes) +
         ", expanded: " + Pelkit::formatBytes(expandedBytes) + ")");
  }
  const Json* architectures = member(candidate, "a");
  line("^ Supported architectures " + (architectures != nullptr ? displayText(*architectures) : std::string()) +
       ". Current architecture: " + inputs.systemCPUArchitecture);
  return notes;
}

}  // namespace update::feed
