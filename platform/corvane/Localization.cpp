#include "Localization.h"

#include "objc/Ref.h"
#include "objc/Strings.h"

namespace crv {
namespace {

// The strings table of one language, nil when the bundle has none: the
// language's folder of the bundle's resources, read as it is now.
id tableFor(id bundle, std::string_view language) {
  const std::string path = objc::toString(objc::send(bundle, "resourcePath")) + "/" + std::string(language) +
                           ".lproj/Localizable.strings";
  id contents = objc::send<id, id>(objc::classObject("NSString"), "stringWithContentsOfFile:", objc::nsString(path));
  if (contents == nil) return nil;
  return objc::send(contents, "propertyListFromStringsFileFormat");
}

}  // namespace

std::string GetLocalizedString(std::string_view key, std::string_view englishDefault, std::string_view language) {
  objc::AutoreleasePool pool;
  id bundle = objc::send(objc::classObject("NSBundle"), "mainBundle");
  std::string found;
  if (language.empty()) {
    // The bundle answers from the user's languages in their order; the
    // default comes back when none has the key.
    found = objc::toString(objc::send<id, id, id, id>(bundle, "localizedStringForKey:value:table:",
                                                      objc::nsString(key), objc::nsString(englishDefault), nil));
  } else if (id table = tableFor(bundle, language); table != nil && objc::isKindOf(table, "NSDictionary")) {
    found = objc::toString(objc::send<id, id>(table, "objectForKey:", objc::nsString(key)));
  }
  return found.empty() ? std::string(englishDefault) : found;
}

}  // namespace crv
