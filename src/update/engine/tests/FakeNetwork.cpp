/*
 * Keeps the synchroniser's files in memory: `entries` maps each path to its content and
 * attributes, and `folders` lists replacement folders made and not yet removed. writer lets
 * sockets drop a downloaded body into an entry; the synchroniser can then read it, tag it with
 * attributes and move it into place with replace, which also drops its replacement folder.
 * failFolder and failReplace make those two steps fail on demand, while the two sweep calls only
 * record their arguments.
 */
#include "FakeNetwork.h"

#include <algorithm>

namespace update::test {

BodyWriter MemoryFiles::writer() {
  // Captures `this`, so this object must outlive every socket given the writer; a rewrite replaces
  // the content but keeps the entry's attributes.
  return [this](const std::filesystem::path& file, const std::string& body) { entries[file].content = body; };
}

bool MemoryFiles::exists(const std::filesystem::path& item) const {
  // A path exists if it is a file entry or a listed folder.
  return entries.contains(item) || std::find(folders.begin(), folders.end(), item) != folders.end();
}

base::Result<Bytes> MemoryFiles::read(const std::filesystem::path& item, std::int64_t maxBytes) const {
  const auto entry = entries.find(item);
  if (entry == entries.end()) return base::Error("2 No such file or directory");
  // A body of exactly maxBytes passes; one byte more fails.
  if (static_cast<std::int64_t>(entry->second.content.size()) > maxBytes) {
    return base::Error("The file is larger than " + std::to_string(maxBytes) + " bytes");
  }
  return Bytes(entry->second.content.begin(), entry->second.content.end());
}

std::optional<Bytes> MemoryFiles::attribute(const std::filesystem::path& item, std::string_view name) const {
  const auto entry = entries.find(item);
  if (entry == entries.end()) return std::nullopt;
  const auto value = entry->second.attributes.find(std::string(name));
  // An empty stored value reads back as absent, the same as a missing name.
  if (value == entry->second.attributes.end() || value->second.empty()) return std::nullopt;
  return Bytes(value->second.begin(), value->second.end());
}

bool MemoryFiles::setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) {
  const auto entry = entries.find(item);
  // Setting an attribute never creates the file; a missing one reports false.
  if (entry == entries.end()) return false;
  entry->second.attributes[std::string(name)] = std::string(value.begin(), value.end());
  return true;
}

base::Result<std::filesystem::path> MemoryFiles::replacementFolder(const std::filesystem::path& destination) {
  if (failFolder) return base::Error("Temp: no room for a folder");
  // Each call names a new folder beside the destination, e.g. ".../Updates/a.zip" gives
  // ".../Updates/.replacement-1", then "-2"; the counter never resets.
  folders.push_back(destination.parent_path() / (".replacement-" + std::to_string(nextFolder_++)));
  return folders.back();
}

base::Result<void> MemoryFiles::replace(const std::filesystem::path& destination,
                                        const std::filesystem::path& withItem) {
  if (failReplace || !entries.contains(withItem)) return base::Error("The replacement failed");
  // Copied before the source is erased, and with its attributes cleared, so the destination comes
  // out with content only.
  Entry moved = entries[withItem];
  moved.attributes.clear();
  entries[destination] = moved;
  entries.erase(withItem);
  // Drops the folder that held the replacement from `folders`, the same folder replacementFolder
  // listed.
  remove(withItem.parent_path());
  return {};
}

std::vector<base::Error> MemoryFiles::removeStaleReplacements(const std::filesystem::path& destination,
                                                              std::chrono::milliseconds olderThan) {
  staleSweeps.push_back(destination.string() + " " + std::to_string(olderThan.count()));
  return {};
}

base::Result<void> MemoryFiles::removeReplacement(const std::filesystem::path& folder,
                                                  const std::filesystem::path& destination) {
  removedReplacements.push_back(folder.string() + " " + destination.string());
  remove(folder);
  return {};
}

void MemoryFiles::remove(const std::filesystem::path& item) {
  entries.erase(item);
  // Handles files and folders alike; removing a folder leaves any entries under its path in place.
  folders.erase(std::remove(folders.begin(), folders.end(), item), folders.end());
}

}  // namespace update::test
