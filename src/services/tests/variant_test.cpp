/*
 * Checks Variant's conversions between numbers, booleans and text, its strict equality, and how it
 * holds shared objects, weakly held objects and named byte structures.
 */
#include "services/Variant.h"

#include <gtest/gtest.h>

namespace services {
namespace {

// Screen and OtherThing exist only as two distinct types, so that lookups by the wrong type can be
// tested.
struct Screen {
  int number = 0;
};
struct OtherThing {};

TEST(variant_values, numbers_convert_among_themselves) {
  EXPECT_TRUE(Variant().isNone());
  EXPECT_EQ(Variant(17).toDouble(), 17.0);
  EXPECT_EQ(Variant(2.9).toInteger(), 2);
  EXPECT_TRUE(Variant(true).toBoolean());
  // Text that is not a number converts to 0.
  EXPECT_EQ(Variant("x").toInteger(), 0);
  EXPECT_EQ(Variant(1.5).toText(), "1.5");
  EXPECT_EQ(Variant(1), Variant(1));
  // Equality needs the same kind of value: the integer 1 and the double 1.0 differ.
  EXPECT_FALSE(Variant(1) == Variant(1.0));
}

TEST(variant_values, object_is_found_only_by_its_stored_type) {
  auto screen = std::make_shared<Screen>();
  Variant v = Variant::object(screen);
  EXPECT_EQ(v.objectAs<Screen>(), screen);
  EXPECT_EQ(v.objectAs<OtherThing>(), nullptr);
  EXPECT_TRUE(v.refersTo(screen.get()));
  EXPECT_EQ(Variant(3).objectAs<Screen>(), nullptr);
}

TEST(variant_values, weak_object_does_not_keep_it_alive) {
  auto screen = std::make_shared<Screen>();
  Variant v = Variant::weakObject(screen);
  EXPECT_EQ(v.objectAs<Screen>(), screen);
  screen.reset();
  // Once the last shared owner lets go, a weakly held object reads back as null.
  EXPECT_EQ(v.objectAs<Screen>(), nullptr);
}

TEST(variant_values, structure_keeps_its_name_and_bytes) {
  Variant v = Variant::structure("Foundation.NSSize", std::vector<std::uint8_t>(16, 7));
  ASSERT_NE(v.structureNamed("Foundation.NSSize"), nullptr);
  EXPECT_EQ(v.structureNamed("Foundation.NSSize")->bytes.size(), 16u);
  // The lookup matches the stored name exactly, so another name gives null.
  EXPECT_EQ(v.structureNamed("Foundation.NSPoint"), nullptr);
}

}  // namespace
}  // namespace services
