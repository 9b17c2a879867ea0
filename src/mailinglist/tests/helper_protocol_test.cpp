/*
 * Checks the helper's message framing: encoded messages come back intact however the stream is
 * split, a malformed or endless header breaks the reader for good, and payloads stop at one
 * mebibyte. It also checks that load and error payloads round-trip.
 */
#include "mailinglist/HelperProtocol.h"

#include <gtest/gtest.h>

namespace mailinglist::protocol {
namespace {

TEST(helper_protocol, messages_come_back_whole_however_the_bytes_arrive) {
  const std::vector<Message> sent = {
      {"load", 0, loadPayload("https://www.tarnwick.example/skelby/mailinglist.html", "<p>a\nb</p>\n")},
      {"navigate", 7, "https://later.signup-marker.invalid/"},
      {"answer", 7, "cancel"},
      {"quit", 0, ""},
  };
  std::string stream;
  for (const Message& message : sent) stream += encode(message);
  // Pieces of 1 and 5 bytes split headers and payloads mid-way; stream.size() feeds everything in
  // one append.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, stream.size()}) {
    MessageReader reader;
    std::vector<Message> received;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.append(std::string_view(stream).substr(at, piece));
      while (auto message = reader.next()) received.push_back(*message);
    }
    EXPECT_EQ(received, sent) << "pieces of " << piece;
    EXPECT_FALSE(reader.broken());
  }
}

TEST(helper_protocol, a_header_that_is_not_well_formed_breaks_the_stream) {
  // In order: a non-numeric number, a negative size, a '-' in the kind, a missing field, an empty
  // kind, 2097153 (2 MiB + 1, over the cap), and an over-long kind.
  for (const char* bad : {"load x 3\nabc", "load 0 -1\n", "lo-ad 0 0\n", "load 0\n", " 0 0\n", "load 0 2097153\n",
                          "averyveryverylongkind 0 0\n"}) {
    MessageReader reader;
    reader.append(bad);
    EXPECT_FALSE(reader.next().has_value()) << bad;
    EXPECT_TRUE(reader.broken()) << bad;
    // Once broken, the reader stays broken: even a well-formed message yields nothing.
    reader.append(encode({"quit", 0, ""}));
    EXPECT_FALSE(reader.next().has_value()) << bad;
  }
  MessageReader endless;
  // 200 bytes with no line end: a header that never ends is refused, not buffered.
  endless.append(std::string(200, 'a'));
  EXPECT_FALSE(endless.next().has_value());
  EXPECT_TRUE(endless.broken());
}

TEST(helper_protocol, a_payload_of_one_mebibyte_is_the_largest) {
  constexpr std::size_t kOneMebibyte = 1 << 20;
  MessageReader largest;
  largest.append(encode({"load", 0, std::string(kOneMebibyte, 'a')}));
  const auto message = largest.next();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->payload.size(), kOneMebibyte);
  EXPECT_FALSE(largest.broken());

  // Refused from its header, before its bytes are kept.
  MessageReader over;
  over.append("load 0 " + std::to_string(kOneMebibyte + 1) + "\n");
  EXPECT_FALSE(over.next().has_value());
  EXPECT_TRUE(over.broken());
}

TEST(helper_protocol, load_and_error_payloads) {
  const auto load = parseLoadPayload(loadPayload("https://h/p", "line 1\nline 2"));
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->baseAddress, "https://h/p");
  EXPECT_EQ(load->page, "line 1\nline 2");
  // The line end separates the base address from the page.
  EXPECT_FALSE(parseLoadPayload("no line end").has_value());

  const LoadError error = parseErrorPayload(errorPayload(-1003, "Could not resolve host name"));
  EXPECT_EQ(error.code, -1003);
  EXPECT_EQ(error.message, "Could not resolve host name");
  // An unparsable error payload gives code 0 instead of failing.
  EXPECT_EQ(parseErrorPayload("garbage").code, 0);
}

}  // namespace
}  // namespace mailinglist::protocol
