// Localized strings come from the application bundle's language folders, with
// the English default wherever a translation is missing.
#include "corvane/Localization.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Asks the main bundle for its resource folder inside a pool, so the strings autoreleased by the
// query are drained when the function returns.
std::filesystem::path resourceFolder() {
  objc::AutoreleasePool pool;
  return ns::Bundle::main().resourcePath();
}

// Creates the language's .lproj folder if needed and replaces its Localizable.strings. The
// temporary stream is closed at the end of the statement, so the file is complete before any
// lookup.
void writeStrings(const std::string& language, const std::string& body) {
  const auto folder = resourceFolder() / (language + ".lproj");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Localizable.strings") << body;
}

// The French file holds one real translation and one empty one; no German folder is written.
TEST(corvane_localization, answers_the_translation_of_the_language_or_the_english_default) {
  writeStrings("fr",
               "\"preferencesWindow.kLockHeightToMenubar\" = \"Verrouiller la hauteur sur la barre des menus\";\n"
               "\"Pelkit.kEmpty\" = \"\";\n");
  // Each case gives the key, the language asked for and the text expected. Every case except the
  // first should fall back to the default.
  const struct {
    const char* key;
    const char* language;
    const char* text;
  } cases[] = {
      {"preferencesWindow.kLockHeightToMenubar", "fr", "Verrouiller la hauteur sur la barre des menus"},
      {"preferencesWindow.kLockHeightToMenubar", "de", "Lock height to Menubar"},  // no such folder
      {"preferencesWindow.kMissing", "fr", "Lock height to Menubar"},                 // no such key
      {"Pelkit.kEmpty", "fr", "Lock height to Menubar"},                              // empty translation
      {"preferencesWindow.kLockHeightToMenubar", "", "Lock height to Menubar"},     // the user's: English
  };
  for (const auto& c : cases) {
    // The second argument is the English default that GetLocalizedString falls back on.
    EXPECT_EQ(crv::GetLocalizedString(c.key, "Lock height to Menubar", c.language), c.text)
        << c.key << " in '" << c.language << "'";
  }
}

}  // namespace
