/*
 * Checks the text RestorationDocument produces: an empty document prints as an empty JSON object,
 * and added windows become consecutive string keys from "0" in compact JSON.
 */
#include "services/RestorationDocument.h"

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(restoration_document, empty_document_is_an_empty_object) {
  EXPECT_EQ(RestorationDocument().text(), "{}");
}

TEST(restoration_document, windows_are_numbered_without_gaps_and_compact) {
  RestorationDocument doc;
  // With no file URL the "fileURL" key is left out. The four rectangle numbers, negatives
  // included, are joined by single spaces into "dimensions".
  StoredWindow first{std::nullopt, {-1440, 120, 800, 600}, "Prefs", "prefs", {{"tab", 2}}};
  StoredWindow second{std::string("file:///tmp/a.txt"), {0, -5, 10, 20}, "A", "doc",
                      nlohmann::ordered_json::array()};
  doc.add(first);
  doc.add(second);
  EXPECT_EQ(doc.text(),
            R"({"0":{"dimensions":"-1440 120 800 600","title":"Prefs","classIdentifier":"prefs","contents":{"tab":2}},)"
            R"("1":{"fileURL":"file:///tmp/a.txt","dimensions":"0 -5 10 20","title":"A","classIdentifier":"doc","contents":[]}})");
}

}  // namespace
}  // namespace services
