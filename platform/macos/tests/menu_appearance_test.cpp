// Menus as a desktop user reads them: separators are thin lines on the
// menu's background, shortcuts name the desktop's keys, and menu items carry
// GNUstep's own check-mark and submenu-arrow pictures, found at once.
#include <gtest/gtest.h>

#include "macos/MenuAppearance.h"
#include "macos/ModifierKeys.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/BitmapImageRep.h"
#include "objc/ns/Data.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Resources.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace macos {
namespace {


// Each test starts with the shared application and both appearance changes installed, in this
// order.
class menu_appearance : public ::testing::Test {
 protected:
  void SetUp() override {
    ns::Application::shared();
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
  // Makes a cell for the item, draws it into an image while focus is locked on it, and keeps the
  // bitmap taken from the focused view; the width is kept truncated to a whole pixel count.
  DrawnCell(ns::MenuItem item, double width, double height) : width_(static_cast<long>(width)) {
    // The pool drains the temporaries when the constructor ends; rep_ is held by its Ref and
    // outlives it.
    objc::AutoreleasePool pool;
    const objc::Ref cell = ns::MenuItemCell::make();
    ns::MenuItemCell(cell.get()).setMenuItem(item);
    const base::DoubleRect frame(0, 0, width, height);
    const objc::Ref image = ns::Image::make(frame.size);
    ns::Image(image.get()).lockFocus();
    ns::MenuItemCell(cell.get()).drawWithFrame(frame, nil);
    // The bitmap must be taken before unlockFocus, while the image is still the focused view.
    rep_ = ns::BitmapImageRep::fromFocusedView(frame);
    ns::Image(image.get()).unlockFocus();
  }
  // Row 0 is the top.
  Rgb at(long x, long row) const {
    const ns::BitmapImageRep rep(rep_.get());
    // Offset is row times bytesPerRow plus x times samplesPerPixel, so one byte per sample is
    // assumed; with 480 bytes per row and 4 samples, pixel 3 of row 2 starts at 960 + 12 = 972,
    // and its first three samples are read as red, green and blue.
    const unsigned char* p = rep.bitmapData() + row * rep.bytesPerRow() + x * rep.samplesPerPixel();
    return {p[0], p[1], p[2]};
  }
  // Height comes from the drawn bitmap, while width is the one requested.
  long height() const { return ns::BitmapImageRep(rep_.get()).pixelsHigh(); }
  long width() const { return width_; }

 private:
  objc::Ref rep_;
  long width_;
};

// Dark means every channel below 100.
bool dark(Rgb c) { return c.red < 100 && c.green < 100 && c.blue < 100; }
bool sameColour(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST_F(menu_appearance, separators_are_thin_lines_on_the_menus_background) {
  objc::AutoreleasePool pool;
  const objc::Ref menuRef = ns::Menu::make(ns::String::make("File").get());
  const ns::Menu menu(menuRef.get());
  menu.addItem("Close", nullptr, "w");
  menu.add(ns::MenuItem::separator());
  const ns::MenuView view = menu.menuRepresentation();
  const double itemHeight = view.heightForItem(0);
  const double separatorHeight = view.heightForItem(1);
  // The separator must be under half an ordinary item's height.
  EXPECT_LT(separatorHeight, itemHeight / 2) << "a separator is a thin gap, not an empty item";

  const DrawnCell cell(menu.itemAt(1), 120, separatorHeight);
  // The line is expected on the middle row only; the background is sampled on the top row, in the
  // middle column.
  const long middle = cell.height() / 2;
  const Rgb background = cell.at(cell.width() / 2, 0);
  EXPECT_FALSE(dark(background));
  for (long row = 0; row < cell.height(); ++row) {
    // Eight pixels at each side are skipped, so the line need not reach the cell's edges.
    for (long x = 8; x < cell.width() - 8; ++x) {
      if (row == middle) {
        ASSERT_TRUE(dark(cell.at(x, row))) << "the line, at " << x;
      } else {
        // Every row but the middle must match the background exactly, so any shading or second
        // line fails.
        ASSERT_TRUE(sameColour(cell.at(x, row), background)) << "the background at " << x << "," << row;
      }
    }
  }
}

TEST_F(menu_appearance, shortcuts_name_the_desktops_keys) {
  objc::AutoreleasePool pool;
  const objc::Ref item = ns::MenuItem::make(ns::String::make("Close All").get(), nullptr, "w");
  // Option with Command on "w" is expected to read Ctrl+Alt+W: Command shown as Ctrl, Option as
  // Alt, the key upper-case.
  ns::MenuItem(item.get()).setKeyEquivalentModifierMask(ns::EventModifierFlagOption | ns::EventModifierFlagCommand);
  const objc::Ref cell = ns::MenuItemCell::make();
  ns::MenuItemCell(cell.get()).setMenuItem(ns::MenuItem(item.get()));
  EXPECT_EQ(ns::MenuItemCell(cell.get()).keyEquivalentText(), "Ctrl+Alt+W");
}

namespace {
id imageNamed(const char* name) { return ns::Image::named(name).get(); }

std::string tiffOf(id image) { return ns::Data(ns::Image(image).TIFFRepresentation()).text(); }
}  // namespace

// Counts GNUstep's searches of the resource folders while it lives.
class ResourceSearches {
 public:
  // count_ and original_ are static, so only one instance may live at a time; the constructor
  // resets the count and puts counting in place of NSBundle's search, keeping the replaced
  // implementation.
  ResourceSearches() {
    count_ = 0;
    original_ = objc::replaceMethodKeepingTypes(objc::classNamed("NSBundle"), kSelector, &counting);
  }
  // Puts the kept implementation back, so searches after the test are no longer counted.
  ~ResourceSearches() { objc::replaceMethodKeepingTypes(objc::classNamed("NSBundle"), kSelector, originalSearch()); }
  ResourceSearches(const ResourceSearches&) = delete;
  ResourceSearches& operator=(const ResourceSearches&) = delete;
  int count() const { return count_; }

 private:
  static constexpr const char* kSelector = "pathForResource:ofType:inDirectory:";
  using Search = id (*)(id, SEL, id, id, id);
  static Search originalSearch() { return objc::functionCast<Search>(original_); }
  // Counts the call, then forwards it unchanged to the kept search.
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
  // Each found field is filled below with the TIFF bytes of the picture GNUstep found by
  // searching.
  Picture pictures[] = {{"NSMenuCheckmark", {}}, {"NSMenuMixedState", {}}, {"NSMenuArrow", {}}};
  for (Picture& picture : pictures) {
    id found = imageNamed(picture.requested);
    ASSERT_NE(found, nil) << picture.requested;
    picture.found = tiffOf(found);
    // Clearing the name frees it, so the preload must register its own pictures under these names.
    ns::Image(found).clearName();
  }
  preloadMenuImages();

  // Counting starts after the preload, so only searches made while building the menu count.
  const ResourceSearches searches;
  const objc::Ref menuRef = ns::Menu::make(ns::String::make("View").get());
  const ns::Menu menu(menuRef.get());
  const ns::MenuItem item = menu.addItem("Show", nullptr, "");
  const objc::Ref submenu = ns::Menu::make(ns::String::make("Sizes").get());
  menu.addItem("Sizes", nullptr, "").setSubmenu(ns::Menu(submenu.get()));
  // Sizing the menu lays out its items, which is when the check mark, mixed-state and arrow
  // pictures are asked for.
  menu.menuRepresentation().sizeToFit();
  EXPECT_EQ(searches.count(), 0) << "a picture was searched for";

  // In the same order as pictures, so each index compares a shown picture with the one found for
  // its name.
  id shown[] = {item.onStateImage(), item.mixedStateImage(), imageNamed("NSMenuArrow")};
  for (std::size_t index = 0; index < std::size(pictures); ++index) {
    ASSERT_NE(shown[index], nil) << pictures[index].requested;
    // The shown picture must be the object the name now gives, and have the same TIFF bytes as the
    // picture found by the search.
    EXPECT_EQ(shown[index], imageNamed(pictures[index].requested));
    EXPECT_EQ(tiffOf(shown[index]), pictures[index].found) << pictures[index].requested;
  }
}

}  // namespace
}  // namespace macos
