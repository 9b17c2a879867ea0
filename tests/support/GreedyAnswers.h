#pragma once
// Answers of a broken or hostile web server that take a client's memory
// without end, for HttpsTestServer: a page without end at a given rate (none:
// as fast as the connection goes), one that asks for an image every 64 kB,
// and one small on the wire that inflates to hundreds of megabytes; and,
// against them, a picture of a few megabytes that must show.

#include "HttpsTestServer.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace skelby::test {

// Paragraphs of HTML, `size` bytes or a little more.
std::string pieceOfAnAnswerWithoutEnd(std::size_t size);

// A page of no declared length: 100 kB of it after each `pause`, until the
// client goes.
HttpsTestServer::Resource answerWithoutEnd(std::chrono::milliseconds pause);

// The same in 64 kB pieces, each after `pause` and each asking for an image
// of its own at kImagePath ("/image?1", "/image?2" ...), which tinyImage()
// answers.
inline constexpr const char* kImagePath = "/image";
HttpsTestServer::Resource answerAskingForImages(std::chrono::milliseconds pause);
HttpsTestServer::Resource tinyImage();

// A page in the gzip coding that declares about a thousandth of `inflated`
// bytes and inflates to them.
HttpsTestServer::Resource gzipAnswerInflatingTo(std::size_t inflated);

// A PNG picture of noise, which codes to no less than its pixels: `size`
// bytes or a little more.
HttpsTestServer::Resource noisePicture(std::size_t size);

}  // namespace skelby::test
