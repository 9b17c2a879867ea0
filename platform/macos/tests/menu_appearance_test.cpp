// Menus as a desktop user reads them: separators are thin lines on the
// menu's background, shortcuts name the desktop's keys, and menu items carry
// GNUstep's own check-mark pictures, found at once.
#include <gtest/gtest.h>

#include "macos/MenuAppearance.h"
#include "macos/ModifierKeys.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"

#include <cstdint>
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

// The pictures GNUstep finds by searching are read and then forgotten, so
// that the names are free again; preloaded, the names give the same pictures
// and a new menu item carries them.
TEST_F(menu_appearance, menu_items_carry_the_state_pictures_gnustep_finds_itself) {
  objc::AutoreleasePool pool;
  struct Picture {
    const char* requested;
    std::string found;
  };
  Picture pictures[] = {{"NSMenuCheckmark", {}}, {"NSMenuMixedState", {}}};
  for (Picture& picture : pictures) {
    id found = imageNamed(picture.requested);
    ASSERT_NE(found, nil) << picture.requested;
    picture.found = tiffOf(found);
    send<BOOL, id>(found, "setName:", nil);
  }
  preloadMenuStateImages();
  objc::Ref item = objc::Ref::adopt(send<id, id, SEL, id>(send(objc::classObject("NSMenuItem"), "alloc"),
                                                         "initWithTitle:action:keyEquivalent:",
                                                         objc::nsString("Show"), nullptr, objc::nsString("")));
  id states[] = {send(item.get(), "onStateImage"), send(item.get(), "mixedStateImage")};
  for (int index = 0; index < 2; ++index) {
    ASSERT_NE(states[index], nil) << pictures[index].requested;
    EXPECT_EQ(states[index], imageNamed(pictures[index].requested));
    EXPECT_EQ(tiffOf(states[index]), pictures[index].found) << pictures[index].requested;
  }
}

}  // namespace
}  // namespace macos
