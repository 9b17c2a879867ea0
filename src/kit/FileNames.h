#pragma once
// Rules for file names and paths: extensions, backup names, "~" paths, the
// entries of the user's Trash and the text of the Trash script. Pure.

#include <string>
#include <string_view>

namespace Pelkit {

// The part after the last "."; empty when there is none or nothing follows it.
std::string nameExtension(std::string_view name);
// The name without its last "." and what follows it.
std::string nameWithoutExtension(std::string_view name);
// The name under which a replaced item's old content is kept while an atomic
// save swaps it: "<name>(backup).<extension>".
std::string backupItemName(std::string_view newItemName);

// `path` with the first occurrence of `home` replaced by "~". Letter case
// counts: on this system two paths that differ in case are two places.
std::string shortpath(std::string_view path, std::string_view home);

// A path as the Trash's information file writes it: every byte outside the
// unreserved characters and "/" percent-encoded.
std::string trashPathEncode(std::string_view path);
std::string trashPathDecode(std::string_view encoded);

// The ".trashinfo" entry that lets a desktop's Trash put the item back.
// `deletionDate` is local time as "YYYY-MM-DDThh:mm:ss".
std::string trashInfoText(std::string_view originalPath, std::string_view deletionDate);

// The n-th name tried for an item in the Trash: the name itself first, then
// "<stem> <n>.<extension>".
std::string trashCandidateName(std::string_view name, int attempt);

// Text between double quotation marks in a script: quotes and backslashes are
// escaped, line breaks written as escapes, so the text can never end the quoted
// string or add a command.
std::string scriptQuoted(std::string_view text);

// The script that asks the Finder to move the item to the Trash and then
// brings the application forward again.
std::string finderTrashScript(std::string_view path, std::string_view applicationName);

}  // namespace Pelkit
