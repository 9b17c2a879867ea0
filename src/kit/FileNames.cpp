/*
 * Pure string rules for file names: splitting at the last dot, the backup and Trash candidate
 * names built from those parts, home-shortened paths, comma-free URIs and Trash info entries.
 */
#include "FileNames.h"

#include "base/Text.h"

#include <cctype>
#include <cstdio>

namespace Pelkit {

// The last dot counts, so "archive.tar.gz" gives "gz" here and "archive.tar" from
// nameWithoutExtension.
std::string nameExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(name.substr(dot + 1));
}

std::string nameWithoutExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string backupItemName(std::string_view newItemName) {
  return nameWithoutExtension(newItemName) + "(backup)." + nameExtension(newItemName);
}

std::string shortpath(std::string_view path, std::string_view home) {
  // An empty home would be found at position 0 and put "~" in front of every path, so the path is
  // kept as it is.
  if (home.empty()) return std::string(path);
  std::string result(path);
  if (auto at = result.find(home); at != std::string::npos) result.replace(at, home.size(), "~");
  return result;
}

std::string withoutListCommas(std::string_view uri) {
  std::string out;
  // Each comma becomes "%2C" and every other byte is copied: "a,b" gives "a%2Cb".
  for (char c : uri) out += c == ',' ? std::string("%2C") : std::string(1, c);
  return out;
}

std::string trashInfoText(std::string_view originalPath, std::string_view deletionDate) {
  return "[Trash Info]\nPath=" + base::percentEncodedPath(originalPath) + "\nDeletionDate=" + std::string(deletionDate) + "\n";
}

// Attempt 2 of "report.pdf" gives "report 2.pdf"; of "archive.tar.gz", "archive.tar 2.gz".
std::string trashCandidateName(std::string_view name, int attempt) {
  if (attempt <= 1) return std::string(name);
  const auto dot = name.rfind('.');
  // A leading dot (".profile") is part of the name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return std::string(name) + " " + std::to_string(attempt);
  return std::string(name.substr(0, dot)) + " " + std::to_string(attempt) + std::string(name.substr(dot));
}

}  // namespace Pelkit
