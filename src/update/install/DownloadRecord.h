#pragma once
// The memory of the package download under way, so that what a download
// left when its program was killed is cleared later: a record in the private
// download folder, beside the download lock, that names the destination and
// the fresh folder beside it that the transfer writes. It is written and made
// durable before the transfer starts, and removed once the transfer has ended
// and its folder has gone. Each operation needs the lock held: a record found
// then belongs to no running download, since every running one holds the
// lock. Pure: no platform here.

#include "DownloadLock.h"
#include "ReplacingFiles.h"
#include "base/Result.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace update {

inline constexpr const char* kDownloadRecordName = ".download-under-way";
// A record holds two paths, each at most the system's longest (PATH_MAX,
// 4096 bytes), and their ends; a larger file is no record of ours.
inline constexpr std::size_t kMaximumDownloadRecordSize = 2 * (4096 + 1);

struct DownloadUnderWay {
  std::filesystem::path destination;
  // The folder beside the destination that the transfer writes into.
  std::filesystem::path partialFolder;
  friend bool operator==(const DownloadUnderWay&, const DownloadUnderWay&) = default;
};

// Writes the record beside the lock, whole or not at all (DurableFile.h);
// whatever other than a folder stands in its place is replaced.
base::Result<void> rememberDownload(const DownloadLock& lock, const DownloadUnderWay& download);
// The record beside the lock; none when there is none. Anything in its
// place that is not a record rememberDownload wrote whole (a pipe, a folder,
// a link, a file too large or not of two absolute paths) is read no further
// than to say what it is, in the error.
base::Result<std::optional<DownloadUnderWay>> recordedDownload(const DownloadLock& lock);
// Removes the record; anything else in its place stays.
void forgetDownload(const DownloadLock& lock);

// What clearing found of a download that did not end.
struct ClearedDownload {
  // The record, once the folder it names has gone (or had gone already).
  std::optional<DownloadUnderWay> removed;
  // What was left as it was, and why: something in the record's place that
  // is not one, or a folder that holds more than a download leaves.
  std::optional<base::Error> left;
};

// What a download that did not end left (its program was killed): the
// partial folder its record names is removed, when it is a folder that
// `files` made for that destination holding only what the transfer wrote,
// and the record with it, as is what a killed writer of the record left.
ClearedDownload clearUnfinishedDownload(const DownloadLock& lock, ReplacingFiles& files);

}  // namespace update
