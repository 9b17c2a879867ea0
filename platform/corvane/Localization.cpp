#include "Localization.h"

#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Resources.h"

namespace crv {
namespace {

// The strings table of one language, nil when the bundle has none: the
// language's folder of the bundle's resources, read as it is now.
id tableFor(const ns::Bundle& bundle, std::string_view language) {
  const std::string path = bundle.resourcePath() + "/" + std::string(language) + ".lproj/Localizable.strings";
  const ns::String contents = ns::String::withContentsOfFile(path);
  if (!contents) return nil;
  return contents.propertyListFromStringsFileFormat();
}

}  // namespace

std::string GetLocalizedString(std::string_view key, std::string_view englishDefault, std::string_view language) {
  objc::AutoreleasePool pool;
  const ns::Bundle bundle = ns::Bundle::main();
  std::string found;
  if (language.empty()) {
    // The bundle answers from the user's languages in their order; the
    // default comes back when none has the key.
    found = bundle.localizedString(key, englishDefault);
  } else if (id table = tableFor(bundle, language); table != nil && objc::isKindOf(table, "NSDictionary")) {
    found = objc::toString(ns::Dictionary(table).objectForKey(key));
  }
  return found.empty() ? std::string(englishDefault) : found;
}

}  // namespace crv
