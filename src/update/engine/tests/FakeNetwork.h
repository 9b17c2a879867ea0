#pragma once
// Stand-ins for the fetcher's sockets and the synchroniser's files: the test
// says when each response arrives and which file operation fails.

#include "update/engine/FileSyncStorage.h"
#include "update/install/HttpSocket.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace update::test {

class MemoryFiles;

// One request; it answers only when the test delivers something.
class FakeSocket : public HttpSocket, public std::enable_shared_from_this<FakeSocket> {
 public:
  explicit FakeSocket(MemoryFiles* files) : files_(files) {}

  void send(const std::string& method, const std::string& url,
            const std::optional<std::filesystem::path>& file) override;
  void disconnect() override { disconnected = true; }

  // Deliveries, as the program's sockets make them.
  void headers(std::int64_t status, const HttpHeaders& headers = {});
  // Writes the body into the request's file on disk, then reports it.
  void diskFile(std::int64_t status, const std::string& body);
  void progress(std::int64_t received, std::int64_t total);
  void content(std::int64_t status, const std::string& body);
  // Writes the body into the request's file, then reports it.
  void file(std::int64_t status, const std::string& body);
  void error(std::int64_t number, const std::string& reason);

  std::string method;
  std::string url;
  std::optional<std::filesystem::path> target;
  bool disconnected = false;
  // The address the response reports (after redirections); the request's when empty.
  std::string finalUrl;

 private:
  MemoryFiles* files_;
};

class FakeNetwork {
 public:
  explicit FakeNetwork(MemoryFiles* files = nullptr) : files_(files) {}
  HttpSocketFactory factory();
  // The sockets made so far, oldest first.
  std::vector<std::shared_ptr<FakeSocket>> sockets;
  FakeSocket& last() { return *sockets.back(); }

 private:
  MemoryFiles* files_;
};

// Files and their attributes in memory, with switches for failures.
class MemoryFiles : public FileSyncStorage {
 public:
  struct Entry {
    std::string content;
    std::map<std::string, std::string> attributes;
  };

  bool exists(const std::filesystem::path& item) const override;
  base::Result<Bytes> read(const std::filesystem::path& item, std::int64_t maxBytes) const override;
  std::optional<Bytes> attribute(const std::filesystem::path& item, std::string_view name) const override;
  bool setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) override;
  base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) override;
  base::Result<void> replace(const std::filesystem::path& destination, const std::filesystem::path& withItem) override;
  void remove(const std::filesystem::path& item) override;

  std::map<std::filesystem::path, Entry> entries;
  // Folders made for downloads and not removed yet.
  std::vector<std::filesystem::path> folders;
  bool failFolder = false;
  bool failReplace = false;

 private:
  int nextFolder_ = 1;
};

}  // namespace update::test
