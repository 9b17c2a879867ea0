#include "macos/MenuAppearance.h"

#include "macos/ModifierKeys.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Color.h"
#include "objc/ns/Number.h"
#include "objc/ns/Theme.h"
#include "objc/ns/UserDefaults.h"

#include "objc/ns/Resources.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace macos {
namespace {


// A separator item's height in points: a thin gap, as on the home platform.
constexpr double kSeparatorHeight = 9;
// GNUstep's key equivalents in the private range are function keys, which
// its menus do not show either.
constexpr unsigned short kFirstFunctionKey = 0xF700;

IMP originalDrawWithFrame = nullptr;

// The cell's key equivalent in the desktop's words.
id keyEquivalentString(id self, SEL) {
  try {
    return objc::guarded([&]() -> id {
      const ns::MenuItem item = ns::MenuItemCell(self).menuItem();
      const ns::String key = item.keyEquivalentString();
      if (key.length() == 0) return key.get();
      if (key.characterAt(0) >= kFirstFunctionKey) return nil;
      const std::string text = shortcutDisplayText(key.text(), item.keyEquivalentModifierMask(), modifierWords());
      return ns::String::make(text).get();
    });
  } catch (...) {
    return nil;  // the item shows no shortcut; the shortcut still works
  }
}

// A separator is the menu's background with a line across its middle.
void drawWithFrame(id self, SEL selector, objc::NSRect frame, id view) {
  bool separator = false;
  try {
    separator = objc::guarded([&] { return ns::MenuItemCell(self).menuItem().isSeparatorItem(); });
  } catch (...) {
    separator = false;
  }
  if (!separator) {
    objc::functionCast<void (*)(id, SEL, objc::NSRect, id)>(originalDrawWithFrame)(self, selector, frame, view);
    return;
  }
  objc::runGuarded("menu appearance: drawing a separator", [&] {
    objc::guarded([&] {
      objc::AutoreleasePool pool;
      ns::Theme::current().menuItemBackgroundColor().set();
      ns::BezierPath::fillRect(objc::fromNative(frame));
      ns::Color::calibratedRGB({1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0}).set();  // dark grey
      const double y = frame.origin.y + static_cast<long>(frame.size.height / 2) + 0.5;
      const double inset = 4;
      ns::BezierPath::strokeLine({frame.origin.x + inset, y}, {frame.origin.x + frame.size.width - inset, y});
    });
  });
}

// The pictures menus ask for (an item's check mark and mixed state, the arrow
// of an item that opens a submenu), by the names GNUstep's built-in theme maps
// them to, and the files this GNUstep ships them as. GNUstep finds the files
// only after trying every image type it reads (about 200 through ImageMagick)
// in every resource folder, once per name.
struct MenuImage {
  const char* name;
  const char* file;
};
constexpr MenuImage kMenuImages[] = {{"GSMenuSelected", "common_2DCheckMark.tiff"},
                                     {"GSMenuMixed", "common_2DDash.tiff"},
                                     {"GSMenuArrow", "common_3DArrowRight.tiff"}};

// Where GNUstep looks for a named picture, in its order: the application's
// resources, then the Images folder of each domain's Library.
std::vector<std::filesystem::path> imageFolders() {
  std::vector<std::filesystem::path> folders{ns::Bundle::main().resourcePath()};
  for (const std::string& library : ns::libraryDirectories()) folders.push_back(std::filesystem::path(library) / "Images");
  return folders;
}

bool holdsPictureNamed(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().stem() == name) return true;
  }
  return false;
}

// The file GNUstep would settle on, or none where a picture of the very name
// exists (GNUstep then finds that one itself).
std::optional<std::filesystem::path> menuImageFile(const MenuImage& image,
                                                    const std::vector<std::filesystem::path>& folders) {
  for (const auto& folder : folders) {
    if (holdsPictureNamed(folder, image.name)) return std::nullopt;
  }
  std::error_code error;
  for (const auto& folder : folders) {
    if (std::filesystem::is_regular_file(folder / image.file, error)) return folder / image.file;
  }
  return std::nullopt;
}

}  // namespace

void preloadMenuImages() {
  static bool preloaded = false;
  if (preloaded) return;
  preloaded = true;
  objc::AutoreleasePool pool;
  // Another theme brings pictures of its own.
  const ns::Theme theme = ns::Theme::current();
  if (!theme || theme.name() != "GNUstep") return;
  const auto folders = imageFolders();
  for (const MenuImage& image : kMenuImages) {
    if (const auto file = menuImageFile(image, folders)) {
      const objc::Ref picture = ns::Image::referencingFile(file->string());
      ns::Image(picture.get()).setName(image.name);
    }
  }
}

void installMenuAppearance() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class cell = objc::classNamed("NSMenuItemCell");
  if (cell == Nil) return;
  objc::replaceMethodKeepingTypes(cell, "_keyEquivalentString", &keyEquivalentString);
  originalDrawWithFrame = objc::replaceMethodKeepingTypes(cell, "drawWithFrame:inView:", &drawWithFrame);
  objc::AutoreleasePool pool;
  const ns::MutableDictionary settings = ns::MutableDictionary::make();
  settings.setObject(ns::Number::withDouble(kSeparatorHeight).get(), "GSMenuSeparatorHeight");
  ns::UserDefaults::standard().registerDefaults(settings);
}

}  // namespace macos
