#pragma once
// The display database (vendors, their products and the pictures of both) as a
// plain tree, and the walk that picks a display's picture name from it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shell {

// One value of the database's property list: a dictionary (keys in the order
// the list gives them), a text, or anything else (kept as its description).
struct DatabaseNode {
  enum class Kind { Dictionary, Text, Other };
  Kind kind = Kind::Other;
  std::string text;  // the text, or the description of another kind
  std::vector<std::pair<std::string, DatabaseNode>> entries;

  static DatabaseNode dictionary(std::vector<std::pair<std::string, DatabaseNode>> entries);
  static DatabaseNode textValue(std::string text);
  static DatabaseNode other(std::string description);

  bool isDictionary() const { return kind == Kind::Dictionary; }
  // The entry under `key`, or nullptr (also when this is not a dictionary).
  const DatabaseNode* find(const std::string& key) const;
};

enum class PictureDefault {
  GenericDisplay,  // the display icon starts from the generic picture
  None,            // the icon path starts from nothing
};

inline constexpr const char* kGenericDisplayPicture = "public.generic-lcd";

struct DisplayPictureLookup {
  // False when the walk ended without a picture (no vendors, vendor not listed).
  bool reachedPicture = false;
  // A file path when it contains "/", otherwise an icon resource's name; may be empty.
  std::string pictureName;
  // Why parts of the walk failed, in order, without any caller's prefix.
  std::vector<std::string> reasons;
};

// Walks the database for a display of the given vendor and model numbers.
DisplayPictureLookup lookUpDisplayPicture(const DatabaseNode& database, std::uint32_t vendorNumber,
                                          std::uint32_t modelNumber, PictureDefault start);

// A picture name that is a file path rather than a resource name.
bool isPicturePath(const std::string& pictureName);

}  // namespace shell
