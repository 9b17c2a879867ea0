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

// Writes the record beside the lock: aside under another name, made durable,
// renamed over the record, and the folder made durable.
base::Result<void> rememberDownload(const DownloadLock& lock, const DownloadUnderWay& download);
// The record beside the lock: none when there is none, or it is not one that
// rememberDownload wrote whole (two absolute paths).
std::optional<DownloadUnderWay> recordedDownload(const DownloadLock& lock);
// Removes the record.
void forgetDownload(const DownloadLock& lock);

// What a download that did not end left (its program was killed): the
// partial folder its record names is removed, when it is a folder that
// `files` made for that destination, and the record with it. Answers the
// record it cleared.
std::optional<DownloadUnderWay> clearUnfinishedDownload(const DownloadLock& lock, ReplacingFiles& files);

}  // namespace update
