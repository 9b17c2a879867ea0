/*
 * Exercises lookUpDisplayPicture over a small nested DatabaseNode tree. Each check covers the
 * chosen picture name, whether a picture entry was reached, and the ordered reason strings
 * recorded on the way. A shared sample database feeds a table of cases run in one loop. Separate
 * tests cover case-insensitive product matching, a database with no vendor table, and
 * isPicturePath.
 */
#include "DisplayDatabase.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

using D = DatabaseNode;

// Vendor and product keys are lowercase hex without leading zeros, as the cases format ids: vendor
// 0x610 is "610" and model 0xa012 is "a012". Model 0x41b0 has no exact key, so "41b0ab" exercises
// the prefix fallback.
DatabaseNode sampleDatabase() {
  return D::dictionary({{"vendors",
                         D::dictionary({
                             {"610", D::dictionary({{"display-icon", D::textValue("vendor-610")},
                                                    {"products", D::dictionary({
                                                                     {"a012", D::dictionary({{"display-icon", D::textValue("/icons/a012.png")}})},
                                                                     {"9cb6", D::dictionary({{"display-resolution-preview-icon", D::textValue("preview-9cb6")}})},
                                                                     {"41b0ab", D::dictionary({{"display-icon", D::textValue("long-41b0")}})},
                                                                     {"7777", D::other("<7777 is data>")},
                                                                 })}})},
                             {"10ac", D::dictionary({})},
                             {"4c2d", D::dictionary({{"products", D::dictionary({{"1", D::dictionary({})}})}})},
                         })}});
}

// One table row: vendor, model and start are inputs, while reached, picture and reasons are
// expected outputs, with reasons compared in order.
struct LookupCase {
  const char* what;
  std::uint32_t vendor, model;
  PictureDefault start;
  bool reached;
  const char* picture;
  std::vector<std::string> reasons;
};

}  // namespace

TEST(display_database, walks_vendors_and_products) {
  const DatabaseNode database = sampleDatabase();
  // A product icon overrides the vendor icon, and the vendor icon stays when the product is
  // missing or is not a dictionary. reached is false only when the vendor itself is absent.
  const LookupCase cases[] = {
      {"product picture as a file path", 0x610, 0xa012, PictureDefault::GenericDisplay, true, "/icons/a012.png", {}},
      {"product preview picture", 0x610, 0x9cb6, PictureDefault::GenericDisplay, true, "preview-9cb6", {}},
      {"unknown product keeps the vendor picture", 0x610, 0x1234, PictureDefault::GenericDisplay, true, "vendor-610",
       {"Can't find the product \"1234\" in \"610\"."}},
      {"product under a longer key is found after the line", 0x610, 0x41b0, PictureDefault::GenericDisplay, true,
       "long-41b0", {"Can't find the product \"41b0\" in \"610\"."}},
      {"product that is not a dictionary", 0x610, 0x7777, PictureDefault::None, true, "vendor-610",
       {"Don't know how to handle the data \"<7777 is data>\"."}},
      {"vendor without picture or products", 0x10ac, 5, PictureDefault::GenericDisplay, true, "public.generic-lcd",
       {"Can't find \"products\" in the image list for vendor \"10ac\"."}},
      {"icon path starts with no picture", 0x10ac, 5, PictureDefault::None, true, "",
       {"Can't find \"products\" in the image list for vendor \"10ac\"."}},
      {"product without any picture", 0x4c2d, 1, PictureDefault::GenericDisplay, true, "public.generic-lcd", {}},
      {"unlisted vendor", 0x1e6d, 1, PictureDefault::GenericDisplay, false, "public.generic-lcd",
       {"Can't find the vendor \"1e6d\" in the image list"}},
  };
  for (const LookupCase& c : cases) {
    // Labels any failure with the row's description so the failing case can be identified.
    SCOPED_TRACE(c.what);
    const DisplayPictureLookup found = lookUpDisplayPicture(database, c.vendor, c.model, c.start);
    EXPECT_EQ(found.reachedPicture, c.reached);
    EXPECT_EQ(found.pictureName, c.picture);
    EXPECT_EQ(found.reasons, c.reasons);
  }
}

TEST(display_database, prefix_search_ignores_letter_case) {
  const DatabaseNode database = D::dictionary(
      {{"vendors", D::dictionary({{"610", D::dictionary({{"products", D::dictionary({{"A0B1", D::dictionary({{"display-icon", D::textValue("upper")}})}})}})}})}});
  // Model 0xa0b1 formats as "a0b1", which differs from the stored "A0B1" only in letter case.
  const DisplayPictureLookup found = lookUpDisplayPicture(database, 0x610, 0xa0b1, PictureDefault::None);
  EXPECT_EQ(found.pictureName, "upper");
}

TEST(display_database, database_without_vendors) {
  const DisplayPictureLookup found =
      lookUpDisplayPicture(D::dictionary({}), 1, 2, PictureDefault::GenericDisplay);
  // With no vendor table, the lookup stops before any picture is reached.
  EXPECT_FALSE(found.reachedPicture);
  EXPECT_EQ(found.reasons, std::vector<std::string>{"Can't find \"Vendors\" in the image list"});
}

TEST(display_database, picture_paths_contain_a_slash) {
  EXPECT_TRUE(isPicturePath("/a/b.png"));
  EXPECT_TRUE(isPicturePath("icons/b.png"));
  // A name without a slash, like the generic default, is not treated as a file path.
  EXPECT_FALSE(isPicturePath("public.generic-lcd"));
}
