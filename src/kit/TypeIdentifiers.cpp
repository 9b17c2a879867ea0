/*
 * Maps file names to type identifiers through one table of extensions, and answers conformance by
 * walking a second table that gives each type its direct parent. UTIForExtension lowers the text
 * after the last dot and searches kExtensions in order, falling back to a dynamic "dyn.ext."
 * identifier. conformsTo climbs from a type through kParents until it meets the asked type or runs
 * out of parents, and UTTypeConformsTo applies it to each of several types. Both tables are
 * constexpr arrays searched linearly, so calls share no changing state.
 */
#include "TypeIdentifiers.h"

#include "base/Text.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Pelkit {
namespace {

// One row of the extension table: the extension in lower case, since lookups compare against a
// lowered tag, and the identifier it maps to.
struct ExtensionType {
  std::string_view extension;
  std::string_view uti;
};

// Searched front to back, so the first equal extension wins. Several extensions may share one
// identifier, as "jpg" and "jpeg" do.
constexpr ExtensionType kExtensions[] = {
    {"txt", "public.plain-text"},    {"text", "public.plain-text"},
    {"md", "net.daringfireball.markdown"},
    {"rtf", "public.rtf"},           {"html", "public.html"},
    {"htm", "public.html"},          {"xml", "public.xml"},
    {"json", "public.json"},         {"plist", "com.apple.property-list"},
    {"csv", "public.comma-separated-values-text"},
    {"log", "com.apple.log"},        {"error", "com.apple.log"},
    {"png", "public.png"},           {"jpg", "public.jpeg"},
    {"jpeg", "public.jpeg"},         {"gif", "com.compuserve.gif"},
    {"tif", "public.tiff"},          {"tiff", "public.tiff"},
    {"pdf", "com.adobe.pdf"},        {"svg", "public.svg-image"},
    {"zip", "public.zip-archive"},   {"gz", "org.gnu.gnu-zip-archive"},
    {"tar", "public.tar-archive"},   {"dmg", "com.apple.disk-image-udif"},
    {"pkg", "com.apple.installer-package-archive"},
    {"mpkg", "com.apple.installer-package-archive"},
    {"app", "com.apple.application-bundle"},
    {"sh", "public.shell-script"},   {"py", "public.python-script"},
    {"c", "public.c-source"},        {"cpp", "public.c-plus-plus-source"},
    {"h", "public.c-header"},        {"mp3", "public.mp3"},
    {"mp4", "public.mpeg-4"},        {"mov", "com.apple.quicktime-movie"},
};

// Each type and the type it conforms to directly.
constexpr std::pair<std::string_view, std::string_view> kParents[] = {
    {"public.plain-text", "public.text"},
    {"net.daringfireball.markdown", "public.plain-text"},
    {"public.rtf", "public.text"},
    {"public.html", "public.text"},
    {"public.xml", "public.text"},
    {"public.json", "public.text"},
    {"public.comma-separated-values-text", "public.plain-text"},
    {"com.apple.log", "public.plain-text"},
    {"public.shell-script", "public.script"},
    {"public.python-script", "public.script"},
    {"public.script", "public.source-code"},
    {"public.c-source", "public.source-code"},
    {"public.c-plus-plus-source", "public.source-code"},
    {"public.c-header", "public.source-code"},
    {"public.source-code", "public.plain-text"},
    {"public.text", "public.data"},
    {"com.apple.property-list", "public.data"},
    {"public.png", "public.image"},
    {"public.jpeg", "public.image"},
    {"com.compuserve.gif", "public.image"},
    {"public.tiff", "public.image"},
    {"public.svg-image", "public.image"},
    {"public.image", "public.data"},
    {"com.adobe.pdf", "public.data"},
    {"public.zip-archive", "public.archive"},
    {"org.gnu.gnu-zip-archive", "public.archive"},
    {"public.tar-archive", "public.archive"},
    {"com.apple.installer-package-archive", "public.archive"},
    {"public.archive", "public.data"},
    {"com.apple.disk-image-udif", "public.disk-image"},
    {"public.disk-image", "public.data"},
    {"public.mp3", "public.audio"},
    {"public.audio", "public.audiovisual-content"},
    {"public.mpeg-4", "public.movie"},
    {"com.apple.quicktime-movie", "public.movie"},
    {"public.movie", "public.audiovisual-content"},
    {"public.audiovisual-content", "public.data"},
    {"com.apple.application-bundle", "com.apple.bundle"},
    {"com.apple.bundle", "public.directory"},
    {"public.folder", "public.directory"},
    {"public.directory", "public.item"},
    {"public.data", "public.item"},
};

// The extension taken from every name goes through this lowering, so "Photo.JPG" finds the "jpg"
// row.
std::string lowered(std::string_view text) { return base::toLowerAscii(text); }

}  // namespace

std::string UTIForExtension(std::string_view name) {
  // The last dot picks the extension, so "backup.tar.gz" gives "gz". A name with no dot is taken
  // whole as the extension, so "readme" becomes "dyn.ext.readme".
  const auto dot = name.rfind('.');
  const std::string tag = lowered(dot == std::string_view::npos ? name : name.substr(dot + 1));
  // An empty tag gets the generic data type rather than a "dyn.ext." identifier. It comes from an
  // empty name or from one ending in a dot, such as "notes.".
  if (tag.empty()) return "public.data";
  for (const auto& entry : kExtensions) {
    if (entry.extension == tag) return std::string(entry.uti);
  }
  // Unknown extensions keep their lowered text, so "LOG2" and "log2" both yield "dyn.ext.log2".
  return "dyn.ext." + tag;
}

bool conformsTo(std::string_view uti, std::string_view type) {
  // Walks up one parent per step. "public.python-script" reaches "public.text" through script,
  // source-code and plain-text, matching on the fifth comparison.
  std::string_view current = uti;
  // The tree is shallow; the bound only guards against a cycle in the table.
  for (int depth = 0; depth < 16; ++depth) {
    // Checked before the dynamic test, so a dynamic identifier conforms to itself.
    if (current == type) return true;
    // Dynamic identifiers have no row in kParents. They are treated as plain data, conforming
    // beyond themselves only to the two root types.
    if (current.starts_with("dyn.")) return type == "public.data" || type == "public.item";
    const auto parent = std::find_if(std::begin(kParents), std::end(kParents),
                                     [&](const auto& entry) { return entry.first == current; });
    // A type with no parent row ends the walk. "public.item" and any unlisted identifier conform
    // to nothing but themselves.
    if (parent == std::end(kParents)) return false;
    current = parent->second;
  }
  // Reached only when 16 steps pass without an answer.
  return false;
}

bool UTTypeConformsTo(std::string_view uti, std::initializer_list<std::string_view> types) {
  // An empty list gives false, since any_of finds no element.
  return std::any_of(types.begin(), types.end(), [&](std::string_view type) { return conformsTo(uti, type); });
}

}  // namespace Pelkit
