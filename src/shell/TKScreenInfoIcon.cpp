// The display's picture from the display database shipped with the program.
#include "DisplayDatabase.h"
#include "ShellResources.h"
#include "TKScreenInfo.h"
#include "bridge/Foundation.h"
#include "corvane/SystemLog.h"
#include "objc/Strings.h"

#include <optional>

using objc::send;

namespace {

shell::DatabaseNode toNode(id value, int depth = 0) {
  constexpr int kDeepest = 16;  // the database is a few levels deep; refuse cycles and abuse
  if (objc::isKindOf(value, "NSString")) return shell::DatabaseNode::textValue(objc::toString(value));
  if (depth < kDeepest && objc::isKindOf(value, "NSDictionary")) {
    std::vector<std::pair<std::string, shell::DatabaseNode>> entries;
    id keys = send(value, "allKeys");
    const auto count = send<unsigned long>(keys, "count");
    for (unsigned long i = 0; i < count; ++i) {
      id key = send<id, unsigned long>(keys, "objectAtIndex:", i);
      entries.emplace_back(objc::toString(send(key, "description")),
                           toNode(send<id, id>(value, "objectForKey:", key), depth + 1));
    }
    return shell::DatabaseNode::dictionary(std::move(entries));
  }
  return shell::DatabaseNode::other(objc::toString(send(value, "description")));
}

struct DatabaseRead {
  std::optional<shell::DatabaseNode> database;
  std::string localizedDescription;  // why it could not be read
  std::string description;
};

DatabaseRead readDatabase() {
  DatabaseRead read;
  const std::string path = shell::resources::displayDatabasePath();
  id url = send<id, id, signed char>(objc::classObject("NSURL"), "fileURLWithPath:isDirectory:", objc::nsString(path),
                                     NO);
  objc::Handle error = 0;
  id dictionary = objc::objectOf(
      Foundation::NSDictionary_withURL(Foundation::NSDictionaryClass(), objc::handleOf(url), error));
  if (dictionary == nil) {
    read.localizedDescription = objc::toString(send(objc::objectOf(error), "localizedDescription"));
    read.description = objc::toString(send(objc::objectOf(error), "description"));
    if (read.localizedDescription.empty()) read.localizedDescription = "The display database " + path + " cannot be read.";
    return read;
  }
  read.database = toNode(dictionary);
  return read;
}

}  // namespace

objc::Handle TKScreenInfo::displayIcon() {
  if (isBuiltIn()) {
    id image = send<id, id>(objc::classObject("NSImage"), "imageNamed:", objc::nsString("NSImageNameComputer"));
    if (image == nil) image = send<id, id>(objc::classObject("NSImage"), "imageNamed:", objc::nsString("NSComputer"));
    return objc::handleOf(image);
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
  const std::string file = shell::isPicturePath(found.pictureName) ? shell::resources::picturePath(found.pictureName)
                                                                   : shell::resources::iconResourcePath(found.pictureName);
  return objc::handleOf(shell::resources::imageAtPath(file));
}

std::string TKScreenInfo::graphicPath(std::string& error) {
  const DatabaseRead read = readDatabase();
  if (!read.database) {
    error = read.localizedDescription;
    crv::systemDebugLog("TKScreenInfo.graphicPath " + read.description);
    return "";
  }
  const shell::DisplayPictureLookup found =
      shell::lookUpDisplayPicture(*read.database, vendorNumber(), modelNumber(), shell::PictureDefault::None);
  if (!found.reasons.empty()) error = found.reasons.back();
  if (!found.reachedPicture || found.pictureName.empty()) return "";
  if (shell::isPicturePath(found.pictureName)) return shell::resources::picturePath(found.pictureName);
  return shell::resources::iconResourcePath(found.pictureName);
}
