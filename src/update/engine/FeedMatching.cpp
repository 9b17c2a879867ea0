#include "FeedMatching.h"

#include "update/install/FeedFields.h"
#include "ReleaseItemTests.h"
#include "ReleaseNotes.h"
#include "base/Result.h"
#include "base/Text.h"

namespace update {
namespace {

using feed::Json;

constexpr char kQuote = '"';
constexpr const char* kInvalidData = "Invalid update data found";
// Deeper JSON is refused before anything walks it recursively.
constexpr int kDeepestNesting = 64;
constexpr std::int64_t kFeedFormat = 9;

struct TooDeep {};

// The reader's message without the feed's own bytes: its "last read" excerpt
// (which may hold anything, broken UTF-8 included) goes, and any other byte
// outside printable ASCII shows as "?".
std::string readerMessage(const Json::exception& error) {
  std::string message = error.what();
  if (const std::size_t excerpt = message.find("; last read:"); excerpt != std::string::npos) message.resize(excerpt);
  for (char& c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  return std::to_string(error.id) + " " + message;
}

FeedMatch failed(FeedMatch match, std::string title, std::string message) {
  match.error = FeedError{std::move(title), std::move(message)};
  return match;
}

// The document tests; the error of the first that fails.
base::Result<void> documentTests(const Json& document, const FeedMatchInputs& inputs, std::vector<std::string>& log) {
  const Json* bundle = feed::member(document, "bundleIdentifier");
  if (bundle == nullptr) return base::Error("Missing \"bundleIdentifier\" key");
  const std::string bundleText = feed::displayText(*bundle);
  if (!bundle->is_string() || !base::equals(bundleText, inputs.appBundleIdentifier, base::CaseSensitivity::Insensitive)) {
    log.push_back(std::string("YsUpdateEngineV9.findMatchingRecord bID:") + kQuote + inputs.appBundleIdentifier + kQuote +
                  " dfbID:" + kQuote + bundleText + kQuote + ".");
    return base::Error("Not for this application");
  }
  const Json* format = feed::member(document, "f");
  if (format == nullptr) return base::Error("Missing the \"format\" key");
  if (feed::integerOf(*format) != kFeedFormat) {
    return base::Error(std::string("Data format is different than what we're expecting. f:") + kQuote +
                       feed::displayText(*format) + kQuote + ".");
  }
  const Json* items = feed::member(document, "items");
  if (items == nullptr) return base::Error("Missing the \"Items\" key");
  // Items that are neither in an array nor in an object are no records.
  if (!(items->is_array() || items->is_object()) || items->empty()) return base::Error("No Item records");
  return {};
}

}  // namespace

FeedMatch findMatchingRecord(std::string_view updateData, const FeedMatchInputs& inputs) {
  FeedMatch match;
  match.log.emplace_back("YsUpdateEngineV9.findMatchingRecord");

  const Bytes data(updateData.begin(), updateData.end());
  Bytes content;
  std::string reason;
  if (!inputs.validateSignedData(data, content, reason)) {
    return failed(std::move(match), "Failed to validate update data", reason);
  }

  Json document;
  try {
    document = Json::parse(content.begin(), content.end(), [](int depth, Json::parse_event_t, Json&) {
      if (depth > kDeepestNesting) throw TooDeep{};
      return true;
    });
  } catch (const Json::exception& error) {
    // Syntax errors, and numbers out of range ("1e999"), which the reader
    // raises as another kind of error.
    return failed(std::move(match), "Failed to process update Data", readerMessage(error));
  } catch (const TooDeep&) {
    return failed(std::move(match), "Failed to process update Data",
                  "0 the data nests deeper than " + std::to_string(kDeepestNesting) + " levels");
  }

  if (const base::Result<void> tested = documentTests(document, inputs, match.log); !tested) {
    return failed(std::move(match), kInvalidData, tested.error().text());
  }

  feed::HashRegister hashes;
  std::vector<const Json*> candidates;
  int number = 0;
  for (const Json& item : document["items"]) {
    ++number;
    if (feed::testReleaseItem(item, number, inputs, hashes, match.log)) candidates.push_back(&item);
  }
  if (candidates.empty()) return match;

  std::string notes;
  for (const Json* candidate : candidates) {
    if (candidate != candidates.front()) notes += kNotesSeparator;
    notes += feed::candidateNotes(*candidate, inputs);
  }
  Json result = *candidates.front();
  result["i"] = notes;

  // A silent check does not offer the release the user chose to ignore (and
  // an empty choice ignores nothing).
  const std::string hash = feed::textOf(result["h"]).value_or("");
  if (inputs.mode == updateOperationModeValue::silent && !inputs.ignoreUpdateID.empty() &&
      base::equals(hash, inputs.ignoreUpdateID, base::CaseSensitivity::Insensitive)) {
    match.log.emplace_back(
        "The current item is set to be ignored and we're operating siltently, so we're ignoring it.");
    return match;
  }
  match.release = std::move(result);
  return match;
}

}  // namespace update
