// Menus as a desktop user reads them: separators are thin lines on the
// menu's background, shortcuts name the desktop's keys, and menu items carry
// GNUstep's own check-mark and submenu-arrow pictures, found at once.
#include <gtest/gtest.h>

#include "macos/MenuAppearance.h"
#include "macos/ModifierKeys.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace macos {
namespace {

using objc::send;

constexpr unsigned long kOption = 1UL << 19, kCommand = 1UL << 20;

class menu_appearance : public ::testing::Test {
 protected:
  void SetUp() override {
    send(objc::classObject("NSApplication"), "sharedApplication");
    installModifierKeys();
    installMenuAppearance();
  }
};

struct Rgb {
  int red, green, blue;
};

// The cell drawn into a picture w by h, its pixels read back row by row.
class DrawnCell {
 public:
  DrawnCell(id item, double width, double height) : width_(static_cast<long>(width)) {
    objc::AutoreleasePool pool;
    objc::Ref cell = objc::Ref::adopt(objc::allocInit("NSMenuItemCell"));
    send<void, id>(cell.get(), "setMenuItem:", item);
    const objc::NSRect frame = objc::makeRect(0, 0, width, height);
    id image = send<id, objc::NSSize>(send(objc::classObject("NSImage"), "alloc"), "initWithSize:",
                                      objc::NSSize{width, height});
    objc::Ref owned = objc::Ref::adopt(image);
    send<void>(image, "lockFocus");
    send<void, objc::NSRect, id>(cell.get(), "drawWithFrame:inView:", frame, nil);
    rep_ = objc::Ref::adopt(send<id, objc::NSRect>(send(objc::classObject("NSBitmapImageRep"), "alloc"),
                                                   "initWithFocusedViewRect:", frame));
    send<void>(image, "unlockFocus");
  }
  // Row 0 is the top.
  Rgb at(long x, long row) const {
    const auto* data = send<unsigned char*>(rep_.get(), "bitmapData");
    const long bytesPerRow = send<long>(rep_.get(), "bytesPerRow");
    const long samples = send<long>(rep_.get(), "samplesPerPixel");
    const unsigned char* p = data + row * bytesPerRow + x * samples;
    return {p[0], p[1], p[2]};
  }
  long height() const { return send<long>(rep_.get(), "pixelsHigh"); }
  long width() const { return width_; }

 private:
  objc::Ref rep_;
  long width_;
};

bool dark(Rgb c) { return c.red < 100 && c.green < 100 && c.blue < 100; }
bool sameColour(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST_F(menu_appearance, separators_are_thin_lines_on_the_menus_background) {
  objc::AutoreleasePool pool;
  objc::Ref menu = objc::Ref::adopt(
      send<id, id>(send(objc::classObject("NSMenu"), "alloc"), "initWithTitle:", objc::nsString("File")));
  send<id, id, SEL, id>(menu.get(), "addItemWithTitle:action:keyEquivalent:", objc::nsString("Close"), nullptr,
                        objc::nsString("w"));
  send<void, id>(menu.get(), "addItem:", send(objc::classObject("NSMenuItem"), "separatorItem"));
  id view = send(menu.get(), "menuRepresentation");
  const double itemHeight = send<double, long>(view, "heightForItem:", 0L);
  const double separatorHeight = send<double, long>(view, "heightForItem:", 1L);
  EXPECT_LT(separatorHeight, itemHeight / 2) << "a separator is a thin gap, not an empty item";

  const DrawnCell cell(send<id, long>(menu.get(), "itemAtIndex:", 1L), 120, separatorHeight);
  const long middle = cell.height() / 2;
  const Rgb background = cell.at(cell.width() / 2, 0);
  EXPECT_FALSE(dark(background));
  for (long row = 0; row < cell.height(); ++row) {
    for (long x = 8; x < cell.width() - 8; ++x) {
      if (row == middle) {
        ASSERT_TRUE(dark(cell.at(x, row))) << "the line, at " << x;
      } else {
        ASSERT_TRUE(sameColour(cell.at(x, row), background)) << "the background at " << x << "," << row;
      }
    }
  }
}

TEST_F(menu_appearance, shortcuts_name_the_desktops_keys) {
  objc::AutoreleasePool pool;
  objc::Ref item = objc::Ref::adopt(send<id, id, SEL, id>(send(objc::classObject("NSMenuItem"), "alloc"),
                                                         "initWithTitle:action:keyEquivalent:",
                                                         objc::nsString("Close All"), nullptr, objc::nsString("w")));
  send<void, unsigned long>(item.get(), "setKeyEquivalentModifierMask:", kOption | kCommand);
  objc::Ref cell = objc::Ref::adopt(objc::allocInit("NSMenuItemCell"));
  send<void, id>(cell.get(), "setMenuItem:", item.get());
  EXPECT_EQ(objc::toString(send(cell.get(), "_keyEquivalentString")), "Ctrl+Alt+W");
}

namespace {
id imageNamed(const char* name) { return send<id, id>(objc::classObject("NSImage"), "imageNamed:", objc::nsString(name)); }

std::string tiffOf(id image) {
  id data = send(image, "TIFFRepresentation");
  return {static_cast<const char*>(send<const void*>(data, "bytes")), send<unsigned long>(data, "length")};
}
}  // namespace

// Counts GNUstep's searches of the resource folders while it lives.
class ResourceSearches {
 public:
  ResourceSearches() {
    count_ = 0;
    original_ = objc::replaceMethodKeepingTypes(objc::classNamed("NSBundle"), kSelector, &counting);
  }
  ~ResourceSearches() { objc::replaceMethodKeepingTypes(objc::classNamed("NSBundle"), kSelector, originalSearch()); }
  ResourceSearches(const ResourceSearches&) = delete;
  ResourceSearches& operator=(const ResourceSearches&) = delete;
  int count() const { return count_; }

 private:
  static constexpr const char* kSelector = "pathForResource:ofType:inDirectory:";
  using Search = id (*)(id, SEL, id, id, id);
  static Search originalSearch() { return objc::functionCast<Search>(original_); }
  static id counting(id self, SEL cmd, id name, id type, id directory) {
    ++count_;
    return originalSearch()(self, cmd, name, type, directory);
  }
  static inline int count_ = 0;
  static inline IMP original_ = nullptr;
};

// The pictures GNUstep finds by searching are read and then forgotten, so
// that the names are free again; preloaded, the names give the same pictures,
// and a new menu item and a menu with a submenu take them without a search.
TEST_F(menu_appearance, menus_carry_the_pictures_gnustep_finds_itself_without_a_search) {
  objc::AutoreleasePool pool;
  struct Picture {
    const char* requested;
    std::string found;
  };
  Picture pictures[] = {{"NSMenuCheckmark", {}}, {"NSMenuMixedState", {}}, {"NSMenuArrow", {}}};
  for (Picture& picture : pictures) {
    id found = imageNamed(picture.requested);
    ASSERT_NE(found, nil) << picture.requested;
    picture.found = tiffOf(found);
    send<BOOL, id>(found, "setName:", nil);
  }
  preloadMenuImages();

  const ResourceSearches searches;
  objc::Ref menu = objc::Ref::adopt(
      send<id, id>(send(objc::classObject("NSMenu"), "alloc"), "initWithTitle:", objc::nsString("View")));
  id item = send<id, id, SEL, id>(menu.get(), "addItemWithTitle:action:keyEquivalent:", objc::nsString("Show"),
                                  nullptr, objc::nsString(""));
  objc::Ref submenu = objc::Ref::adopt(
      send<id, id>(send(objc::classObject("NSMenu"), "alloc"), "initWithTitle:", objc::nsString("Sizes")));
  id opener = send<id, id, SEL, id>(menu.get(), "addItemWithTitle:action:keyEquivalent:", objc::nsString("Sizes"),
                                    nullptr, objc::nsString(""));
  send<void, id>(opener, "setSubmenu:", submenu.get());
  send<void>(send(menu.get(), "menuRepresentation"), "sizeToFit");
  EXPECT_EQ(searches.count(), 0) << "a picture was searched for";

  id shown[] = {send(item, "onStateImage"), send(item, "mixedStateImage"), imageNamed("NSMenuArrow")};
  for (std::size_t index = 0; index < std::size(pictures); ++index) {
    ASSERT_NE(shown[index], nil) << pictures[index].requested;
    EXPECT_EQ(shown[index], imageNamed(pictures[index].requested));
    EXPECT_EQ(tiffOf(shown[index]), pictures[index].found) << pictures[index].requested;
  }
}

}  // namespace
}  // namespace macos
