#include "FakeNetwork.h"

#include <algorithm>
#include <fstream>

namespace update::test {

void FakeSocket::send(const std::string& requestMethod, const std::string& requestUrl,
                      const std::optional<std::filesystem::path>& file) {
  method = requestMethod;
  url = requestUrl;
  target = file;
}

void FakeSocket::headers(std::int64_t status, const HttpHeaders& list) {
  const auto keep = shared_from_this();
  if (auto handler = events.headersReceived) handler(finalUrl.empty() ? url : finalUrl, status, list);
}

void FakeSocket::diskFile(std::int64_t status, const std::string& body) {
  const auto keep = shared_from_this();
  std::ofstream(*target, std::ios::binary) << body;
  if (auto handler = events.fileReceived) handler(finalUrl.empty() ? url : finalUrl, status, *target);
}

void FakeSocket::progress(std::int64_t received, std::int64_t total) {
  const auto keep = shared_from_this();
  if (auto handler = events.progress) handler(received, total);
}

void FakeSocket::content(std::int64_t status, const std::string& body) {
  const auto keep = shared_from_this();
  if (auto handler = events.contentReceived) handler(url, status, Bytes(body.begin(), body.end()));
}

void FakeSocket::file(std::int64_t status, const std::string& body) {
  const auto keep = shared_from_this();
  if (files_ != nullptr && target) files_->entries[*target].content = body;
  if (auto handler = events.fileReceived) handler(url, status, *target);
}

void FakeSocket::error(std::int64_t number, const std::string& reason) {
  const auto keep = shared_from_this();
  if (auto handler = events.error) handler(number, reason);
}

HttpSocketFactory FakeNetwork::factory() {
  return [this] {
    sockets.push_back(std::make_shared<FakeSocket>(files_));
    return sockets.back();
  };
}

bool MemoryFiles::exists(const std::filesystem::path& item) const {
  return entries.contains(item) || std::find(folders.begin(), folders.end(), item) != folders.end();
}

base::Result<Bytes> MemoryFiles::read(const std::filesystem::path& item, std::int64_t maxBytes) const {
  const auto entry = entries.find(item);
  if (entry == entries.end()) return base::Error("2 No such file or directory");
  if (static_cast<std::int64_t>(entry->second.content.size()) > maxBytes) {
    return base::Error("The file is larger than " + std::to_string(maxBytes) + " bytes");
  }
  return Bytes(entry->second.content.begin(), entry->second.content.end());
}

std::optional<Bytes> MemoryFiles::attribute(const std::filesystem::path& item, std::string_view name) const {
  const auto entry = entries.find(item);
  if (entry == entries.end()) return std::nullopt;
  const auto value = entry->second.attributes.find(std::string(name));
  if (value == entry->second.attributes.end() || value->second.empty()) return std::nullopt;
  return Bytes(value->second.begin(), value->second.end());
}

bool MemoryFiles::setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) {
  const auto entry = entries.find(item);
  if (entry == entries.end()) return false;
  entry->second.attributes[std::string(name)] = std::string(value.begin(), value.end());
  return true;
}

base::Result<std::filesystem::path> MemoryFiles::replacementFolder(const std::filesystem::path& destination) {
  if (failFolder) return base::Error("Temp: no room for a folder");
  folders.push_back(destination.parent_path() / (".replacement-" + std::to_string(nextFolder_++)));
  return folders.back();
}

base::Result<void> MemoryFiles::replace(const std::filesystem::path& destination,
                                        const std::filesystem::path& withItem) {
  if (failReplace || !entries.contains(withItem)) return base::Error("The replacement failed");
  Entry moved = entries[withItem];
  moved.attributes.clear();
  entries[destination] = moved;
  entries.erase(withItem);
  remove(withItem.parent_path());
  return {};
}

void MemoryFiles::remove(const std::filesystem::path& item) {
  entries.erase(item);
  folders.erase(std::remove(folders.begin(), folders.end(), item), folders.end());
}

}  // namespace update::test
