#include "FileNames.h"

#include "base/HexDigit.h"
#include "base/Text.h"

#include <cctype>
#include <cstdio>

namespace Pelkit {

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
  if (home.empty()) return std::string(path);
  std::string result(path);
  if (auto at = result.find(home); at != std::string::npos) result.replace(at, home.size(), "~");
  return result;
}

std::string withoutListCommas(std::string_view uri) {
  std::string out;
  for (char c : uri) out += c == ',' ? std::string("%2C") : std::string(1, c);
  return out;
}

// Each part between slashes percent-encoded; the slashes stay.
std::string trashPathEncode(std::string_view path) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    out += base::percentEncoded(path.substr(start, slash - start));
    if (slash == std::string_view::npos) return out;
    out += '/';
    start = slash + 1;
  }
}

std::string trashPathDecode(std::string_view encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const int high = i + 2 < encoded.size() ? base::hexDigitValue(encoded[i + 1]) : -1;
    const int low = i + 2 < encoded.size() ? base::hexDigitValue(encoded[i + 2]) : -1;
    if (encoded[i] == '%' && high >= 0 && low >= 0) {
      out += static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      out += encoded[i];
    }
  }
  return out;
}

std::string trashInfoText(std::string_view originalPath, std::string_view deletionDate) {
  return "[Trash Info]\nPath=" + trashPathEncode(originalPath) + "\nDeletionDate=" + std::string(deletionDate) + "\n";
}

std::string trashCandidateName(std::string_view name, int attempt) {
  if (attempt <= 1) return std::string(name);
  const auto dot = name.rfind('.');
  // A leading dot (".profile") is part of the name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return std::string(name) + " " + std::to_string(attempt);
  return std::string(name.substr(0, dot)) + " " + std::to_string(attempt) + std::string(name.substr(dot));
}

}  // namespace Pelkit
