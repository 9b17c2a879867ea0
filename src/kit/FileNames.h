#pragma once
// Rules for file names and paths: extensions, backup names, "~" paths and the
// entries of the user's Trash. Pure.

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

// A file URI with its commas percent-encoded (the same address), so that
// it stays one item of a comma-separated list on a command line.
std::string withoutListCommas(std::string_view uri);

// The ".trashinfo" entry that lets a desktop's Trash put the item back, its
// path percent-encoded name by name. `deletionDate` is local time as
// "YYYY-MM-DDThh:mm:ss".
std::string trashInfoText(std::string_view originalPath, std::string_view deletionDate);

// The n-th name tried for an item in the Trash: the name itself first, then
// "<stem> <n>.<extension>".
std::string trashCandidateName(std::string_view name, int attempt);

}  // namespace Pelkit
