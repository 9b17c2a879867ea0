#include "macos/DamagedSettings.h"

#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace macos {
namespace {

// Settings files are a few kilobytes; a larger one is kept aside unread.
constexpr std::uintmax_t kMaxReadBytes = 4u << 20;
// How many cut points the salvage tries, from the end of the text back.
constexpr int kMaxCuts = 2000;

std::string timeText(std::time_t now) {
  std::tm parts {};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// The longest start of an XML property list that reads as a dictionary when
// it is closed after a complete entry: everything before the entry that
// was cut (or garbled) is kept.
ns::Dictionary readableStart(const std::string& text) {
  int cuts = 0;
  for (std::size_t cut = text.rfind("<key>"); cut != std::string::npos && cut > 0 && cuts < kMaxCuts;
       cut = text.rfind("<key>", cut - 1), ++cuts) {
    const ns::Dictionary salvaged = ns::PropertyList::dictionaryFrom(text.substr(0, cut) + "</dict>\n</plist>\n");
    if (salvaged) return salvaged;
  }
  return ns::Dictionary(nil);
}

}  // namespace

std::optional<SettingsRepair> repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                                        std::time_t now) {
  const std::filesystem::path file = folder / (domain + ".plist");
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  objc::AutoreleasePool pool;
  std::string text;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (!error && size <= kMaxReadBytes) {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (ns::PropertyList::dictionaryFrom(text)) return std::nullopt;
  }
  SettingsRepair repair{folder / (domain + ".damaged-" + timeText(now) + ".plist")};
  if (std::rename(file.c_str(), repair.kept.c_str()) != 0) return std::nullopt;
  const ns::Dictionary salvaged = readableStart(text);
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  // GNUstep could not read the file either: what it holds is what it read
  // elsewhere, and it is to be written anew.
  defaults.setPersistentDomain(salvaged ? salvaged.get() : ns::MutableDictionary::make().get(), domain);
  if (salvaged && ns::PropertyList::write(salvaged, file.string())) repair.carriedOver = salvaged.count();
  return repair;
}

std::string settingsRepairText(const SettingsRepair& repair) {
  const std::string kept = "A copy of it is kept as \"" + repair.kept.string() + "\".";
  if (repair.carriedOver == 0) return "None of its settings could be read; Skelby starts with its defaults. " + kept;
  return std::to_string(repair.carriedOver) + (repair.carriedOver == 1 ? " setting" : " settings") +
         " could be read and " + (repair.carriedOver == 1 ? "is" : "are") + " kept; the others are back at their defaults. " + kept;
}

}  // namespace macos
