/*
 * Encodes and decodes the helper protocol's framed messages and its two structured payloads.
 * MessageReader gathers raw bytes through append, and next peels off one complete message at a
 * time, leaving partial data in place for a later call. A malformed header or an oversized payload
 * sets broken_ for good; after that, append drops bytes and next returns nothing.
 */
#include "HelperProtocol.h"

#include <charconv>

namespace mailinglist::protocol {
namespace {

// The longest header accepted while its line end has not arrived: a 16-character kind, two numeric
// fields of up to 21 characters each, and three separators, so 16 + 42 + 3 = 61 bytes.
constexpr std::size_t kMaximumHeader = kMaximumKindLength + 2 * 21 + 3;

bool isKindCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number. Empty text, trailing characters and out-of-range values all
  // fail, and from_chars accepts no leading blank or plus sign.
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string encode(const Message& message) {
  // A ping with id 7 and no payload becomes "ping 7 0\n".
  return message.kind + " " + std::to_string(message.id) + " " + std::to_string(message.payload.size()) + "\n" +
         message.payload;
}

void MessageReader::append(std::string_view bytes) {
  if (!broken_) buffer_.append(bytes);
}

std::optional<Message> MessageReader::next() {
  if (broken_) return std::nullopt;
  const std::size_t lineEnd = buffer_.find('\n');
  if (lineEnd == std::string::npos) {
    if (buffer_.size() > kMaximumHeader) broken_ = true;
    return std::nullopt;
  }
  const std::string_view header(buffer_.data(), lineEnd);
  const std::size_t firstBlank = header.find(' ');
  const std::size_t secondBlank = firstBlank == std::string_view::npos ? firstBlank : header.find(' ', firstBlank + 1);
  Message message;
  std::size_t length = 0;
  // A header is rejected for fewer than two blanks, an empty or over-long kind, an id or length
  // that is not exactly a number, or a length over 1 MiB. A third blank falls inside the length
  // field and fails it.
  if (secondBlank == std::string_view::npos || firstBlank == 0 || firstBlank > kMaximumKindLength ||
      !readNumber(header.substr(firstBlank + 1, secondBlank - firstBlank - 1), message.id) ||
      !readNumber(header.substr(secondBlank + 1), length) || length > kMaximumPayload) {
    broken_ = true;
    return std::nullopt;
  }
  message.kind = std::string(header.substr(0, firstBlank));
  for (char c : message.kind) {
    if (!isKindCharacter(c)) {
      broken_ = true;
      return std::nullopt;
    }
  }
  // A payload not yet complete leaves the buffer untouched, so the header is parsed again on the
  // next call. For "pong 3 2\nok", the line end is at 8, two bytes follow it, and 11 bytes are
  // erased on success.
  if (buffer_.size() - lineEnd - 1 < length) return std::nullopt;
  message.payload = buffer_.substr(lineEnd + 1, length);
  buffer_.erase(0, lineEnd + 1 + length);
  return message;
}

std::string loadPayload(std::string_view baseAddress, std::string_view page) {
  std::string payload(baseAddress);
  payload += '\n';
  payload += page;
  return payload;
}

std::optional<LoadRequest> parseLoadPayload(std::string_view payload) {
  const std::size_t lineEnd = payload.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  // The split is at the first line end only, so line ends inside the page survive; a payload with
  // no line end at all is rejected.
  return LoadRequest{std::string(payload.substr(0, lineEnd)), std::string(payload.substr(lineEnd + 1))};
}

std::string errorPayload(std::int64_t code, std::string_view message) {
  return std::to_string(code) + " " + std::string(message);
}

LoadError parseErrorPayload(std::string_view payload) {
  const std::size_t blank = payload.find(' ');
  LoadError error;
  // With no blank, find returns npos and the whole payload is tried as the code. A non-numeric
  // code becomes 0, and "-2 timed out" gives code -2 and the message "timed out".
  if (!readNumber(payload.substr(0, blank), error.code)) error.code = 0;
  error.message = blank == std::string_view::npos ? "" : std::string(payload.substr(blank + 1));
  return error;
}

}  // namespace mailinglist::protocol
