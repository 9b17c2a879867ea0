// Fuzzes the feed format and the choice of a release: any feed text (taken as
// already verified) ends in a release, a feed error or logged rejections,
// without an exception, a crash, a hang or a sanitizer report. The first
// byte chooses the check's mode, prerelease and ignore settings. Run by
// scripts/fuzz.
#include "update/engine/FeedMatching.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choices = data[0];
  update::FeedMatchInputs inputs;
  inputs.validateSignedData = [](const update::Bytes& payload, update::Bytes& content, std::string&) {
    content = payload;
    return true;
  };
  inputs.appBundleIdentifier = "com.tarnwick.skelby";
  inputs.systemCPUArchitecture = (choices & 1) != 0 ? "arm64" : "x86_64";
  inputs.systemOperatingVersion = {10, 15, 7};
  inputs.buildDateTotalSeconds = 1704888000;  // 2024-01-10 12:00:00
  inputs.mode = (choices & 2) != 0 ? update::updateOperationModeValue::silent : update::updateOperationModeValue::interactive;
  inputs.showPrereleases = (choices & 4) != 0;
  inputs.ignoreUpdateID = (choices & 8) != 0 ? "hash-1" : "";
  inputs.now = Pelkit::SQLDateTimeAtGMT("2024-03-02 08:00:00");
  const std::string_view feed(reinterpret_cast<const char*>(data + 1), size - 1);
  const update::FeedMatch match = update::findMatchingRecord(feed, inputs);
  if (match.log.empty()) __builtin_trap();
  if (match.release && match.error) __builtin_trap();
  return 0;
}
