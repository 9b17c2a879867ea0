/*
 * Holds the display database as a tree of DatabaseNode values made through three factories and
 * searched with find. It picks a display's picture by walking from "vendors" to the vendor's key,
 * then "products", then the model's key. Each level that names a picture overwrites the name
 * chosen so far. Each failed step appends a reason and ends the walk, so the caller gets the
 * deepest picture reached together with the reasons.
 */
#include "DisplayDatabase.h"

#include "base/Text.h"

#include "Calibration.h"

#include <algorithm>
#include <cctype>

namespace shell {
namespace {

constexpr char kQuote = '"';

std::string quoted(const std::string& text) { return kQuote + text + kQuote; }


// The picture a dictionary names, if it names one as text.
const DatabaseNode* pictureEntry(const DatabaseNode& node, const char* key) {
  const DatabaseNode* entry = node.find(key);
  // Only a Text node counts; a dictionary or other value under the key is treated as absent, so
  // the picture chosen earlier is kept.
  return entry != nullptr && entry->kind == DatabaseNode::Kind::Text ? entry : nullptr;
}

}  // namespace

DatabaseNode DatabaseNode::dictionary(std::vector<std::pair<std::string, DatabaseNode>> entries) {
  DatabaseNode node;
  node.kind = Kind::Dictionary;
  node.entries = std::move(entries);
  return node;
}

DatabaseNode DatabaseNode::textValue(std::string text) {
  DatabaseNode node;
  node.kind = Kind::Text;
  node.text = std::move(text);
  return node;
}

// Kind stays Other through the member's default, so the description lands in text, and find on
// such a node returns nullptr.
DatabaseNode DatabaseNode::other(std::string description) {
  DatabaseNode node;
  node.text = std::move(description);
  return node;
}

const DatabaseNode* DatabaseNode::find(const std::string& key) const {
  if (kind != Kind::Dictionary) return nullptr;
  // This is a linear scan with exact, case-sensitive comparison; when a key appears twice, the
  // first entry wins.
  for (const auto& [entryKey, value] : entries) {
    if (entryKey == key) return &value;
  }
  return nullptr;
}

bool isPicturePath(const std::string& pictureName) { return pictureName.find('/') != std::string::npos; }

DisplayPictureLookup lookUpDisplayPicture(const DatabaseNode& database, std::uint32_t vendorNumber,
                                          std::uint32_t modelNumber, PictureDefault start) {
  DisplayPictureLookup result;
  // With None the name starts empty and stays empty unless an entry sets it.
  if (start == PictureDefault::GenericDisplay) result.pictureName = kGenericDisplayPicture;
  // Keys use the same lower-case hexadecimal form as calibrationID, so vendor 0x610 looks up
  // "610".
  const std::string vendorKey = base::hexText(vendorNumber, base::LetterCase::Lower);
  const std::string modelKey = base::hexText(modelNumber, base::LetterCase::Lower);

  const DatabaseNode* vendors = database.find("vendors");
  if (vendors == nullptr) {
    result.reasons.push_back("Can't find " + quoted("Vendors") + " in the image list");
    return result;
  }
  const DatabaseNode* vendor = vendors->find(vendorKey);
  if (vendor == nullptr) {
    result.reasons.push_back("Can't find the vendor " + quoted(vendorKey) + " in the image list");
    return result;
  }
  // This is set once the vendor is found, even when a later step fails; the vendor's icon or the
  // starting default is then the answer.
  result.reachedPicture = true;
  if (const DatabaseNode* icon = pictureEntry(*vendor, "display-icon")) result.pictureName = icon->text;

  const DatabaseNode* products = vendor->find("products");
  if (products == nullptr) {
    result.reasons.push_back("Can't find " + quoted("products") + " in the image list for vendor " +
                             quoted(vendorKey) + ".");
    return result;
  }
  const DatabaseNode* product = products->find(modelKey);
  if (product == nullptr) {
    result.reasons.push_back("Can't find the product " + quoted(modelKey) + " in " + quoted(vendorKey) + ".");
    // As a fallback, the first product in list order whose key begins with the model key, compared
    // without case, is taken; model "a01" would match "a012". The reason above stays recorded even
    // when this fallback matches.
    for (const auto& [key, value] : products->entries) {
      if (base::startsWith(key, modelKey, base::CaseSensitivity::Insensitive)) {
        product = &value;
        break;
      }
    }
  }
  if (product == nullptr) return result;
  // A matched product that is text or another kind ends the walk with its text in the reason, and
  // the vendor's picture stays chosen.
  if (!product->isDictionary()) {
    result.reasons.push_back("Don't know how to handle the data " + quoted(product->text) + ".");
    return result;
  }
  const DatabaseNode* icon = pictureEntry(*product, "display-icon");
  // The preview icon is used only when "display-icon" is missing or is not text.
  if (icon == nullptr) icon = pictureEntry(*product, "display-resolution-preview-icon");
  if (icon != nullptr) result.pictureName = icon->text;
  return result;
}

}  // namespace shell
