// The display's picture from the display database shipped with the program.
#include "DisplayDatabase.h"
#include "ShellResources.h"
#include "TKScreenInfo.h"
#include "bridge/Foundation.h"
#include "corvane/SystemLog.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Resources.h"

#include <optional>


namespace {

// Strings become text, and dictionaries become entries keyed by each key's description. Anything
// else, including a dictionary below 16 levels, becomes "other" carrying its description.
shell::DatabaseNode toNode(id value, int depth = 0) {
  constexpr int kDeepest = 16;  // the database is a few levels deep; refuse cycles and abuse
  if (objc::isKindOf(value, "NSString")) return shell::DatabaseNode::textValue(objc::toString(value));
  if (depth < kDeepest && objc::isKindOf(value, "NSDictionary")) {
    std::vector<std::pair<std::string, shell::DatabaseNode>> entries;
    const ns::Dictionary dictionary(value);
    for (id key : dictionary.allKeys()) {
      entries.emplace_back(ns::Object(key).description(), toNode(dictionary.objectForKey(key), depth + 1));
    }
    return shell::DatabaseNode::dictionary(std::move(entries));
  }
  return shell::DatabaseNode::other(ns::Object(value).description());
}

// Either the database is set, or the two texts say why it could not be read.
struct DatabaseRead {
  std::optional<shell::DatabaseNode> database;
  std::string localizedDescription;  // why it could not be read
  std::string description;
};

DatabaseRead readDatabase() {
  DatabaseRead read;
  const std::string path = shell::resources::displayDatabasePath();
  const ns::URL url = ns::URL::fileURL(path, false);
  objc::Handle error = 0;
  id dictionary = objc::objectOf(
      Foundation::NSDictionary_withURL(Foundation::NSDictionaryClass(), objc::handleOf(url.get()), error));
  // A nil result means the file could not be read as a dictionary; error then holds the reason the
  // Foundation call gave.
  if (dictionary == nil) {
    const ns::Error reason(objc::objectOf(error));
    read.localizedDescription = reason.localizedDescription();
    read.description = reason.description();
    // When the error gives no localized text, a sentence naming the path is used in its place.
    if (read.localizedDescription.empty()) read.localizedDescription = "The display database " + path + " cannot be read.";
    return read;
  }
  read.database = toNode(dictionary);
  return read;
}

}  // namespace

objc::Handle TKScreenInfo::displayIcon() {
  // Built-in displays skip the database and use the system's computer image, trying the second
  // name when the first is not found.
  if (isBuiltIn()) {
    ns::Image image = ns::Image::named("NSImageNameComputer");
    if (!image) image = ns::Image::named("NSComputer");
    return objc::handleOf(image.get());
  }
  const DatabaseRead read = readDatabase();
  if (!read.database) {
    crv::systemDebugLog("TKScreenInfo.displayIcon " + read.localizedDescription);
    return 0;
  }
  const shell::DisplayPictureLookup found =
      shell::lookUpDisplayPicture(*read.database, vendorNumber(), modelNumber(), shell::PictureDefault::GenericDisplay);
  for (const std::string& reason : found.reasons) crv::systemDebugLog("TKScreenInfo.displayIcon " + reason);
  if (!found.reachedPicture || found.pictureName.empty()) return 0;
  // A picture name that is a path resolves beside the database; a bare name goes to the icon
  // folder. A name that resolves to "" gives nil and so handle 0.
  const std::string file = shell::isPicturePath(found.pictureName) ? shell::resources::picturePath(found.pictureName)
                                                                   : shell::resources::iconResourcePath(found.pictureName);
  return objc::handleOf(shell::resources::imageAtPath(file));
}

std::string TKScreenInfo::graphicPath(std::string& error) {
  const DatabaseRead read = readDatabase();
  if (!read.database) {
    error = read.localizedDescription;
    // The caller gets the localized text, while the log gets the fuller description.
    crv::systemDebugLog("TKScreenInfo.graphicPath " + read.description);
    return "";
  }
  const shell::DisplayPictureLookup found =
      shell::lookUpDisplayPicture(*read.database, vendorNumber(), modelNumber(), shell::PictureDefault::None);
  // Only the last reason reaches the caller. error is left untouched when the lookup gives no
  // reasons.
  if (!found.reasons.empty()) error = found.reasons.back();
  if (!found.reachedPicture || found.pictureName.empty()) return "";
  if (shell::isPicturePath(found.pictureName)) return shell::resources::picturePath(found.pictureName);
  return shell::resources::iconResourcePath(found.pictureName);
}
