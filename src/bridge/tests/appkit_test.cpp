/*
 * Run-time tests of the AppKit bridge against the platform's classes. They cover object probing,
 * the handles AppKit::init fills, image lookup and fitting, user-default flags, fonts, the theme
 * colour cache, label text attributes, the encodings of added methods, and window appearance and
 * URL. Most tests open an autorelease pool and call startApplication first. The first theme test's
 * opening checks hold only while no earlier refresh has run in the process.
 */
#include "bridge/AppKit.h"
#include "corvane/Label.h"
#include "corvane/WindowObject.h"
#include "bridge/Diagnostics.h"
#include "bridge/Foundation.h"
#include "bridge/ObjectProbe.h"
#include "bridge/macOSThemeColors.h"
#include "bridge/ValueConversion.h"

#include "objc/Encoding.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Control.h"
#include "objc/ns/Data.h"
#include "objc/ns/Number.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextField.h"
#include "objc/ns/TextStyle.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include "CapturedDiagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using objc::objectOf;

namespace {

// Gets the shared application before Foundation::init and AppKit::init({}) run, with no version
// flags set; each test calls this again.
void startApplication() {
  ns::Application::shared();
  Foundation::init();
  AppKit::init({});
}

// Reads the point size of the image behind a handle.
base::DoubleSize sizeOf(objc::Handle image) { return ns::Image(objectOf(image)).size(); }

// NSColor's colour of that class method. The name is chosen at run time, as
// the theme's rules choose it.
id colorNamed(const char* selector) { return ns::Object(objc::classObject("NSColor")).perform(objc::sel(selector)); }

}  // namespace

TEST(bridge_object_probe, only_objects_of_the_asked_class_are_answered) {
  objc::AutoreleasePool pool;
  // Static storage keeps each stored value at a fixed address for objectStoredAt to read.
  static long notAnObject = 12345;
  static id aString = objc::nsString("NSCaution");
  static id aNumber = ns::Number::withInteger(7).get();
  static void* wild = reinterpret_cast<void*>(0x10);
  Class stringClass = objc::classNamed("NSString");
  // A plain integer, a stray address, null and an NSNumber all give nil; only the NSString is
  // answered, and as itself.
  EXPECT_EQ(bridge::objectStoredAt(&notAnObject, stringClass), nil);
  EXPECT_EQ(bridge::objectStoredAt(&wild, stringClass), nil);
  EXPECT_EQ(bridge::objectStoredAt(nullptr, stringClass), nil);
  EXPECT_EQ(bridge::objectStoredAt(&aString, stringClass), aString);
  EXPECT_EQ(bridge::objectStoredAt(&aNumber, stringClass), nil);
}

TEST(bridge_appkit, init_fills_the_module_properties) {
  objc::AutoreleasePool pool;
  startApplication();
  // AppKit::init stores NSColor's class handle, which macOSThemeColors prefers over a lookup by
  // name.
  EXPECT_EQ(AppKit::NSColorClass(), objc::handleOf(objc::classObject("NSColor")));
  EXPECT_NE(AppKit::NSApplicationSharedApplication(), 0u);
  // Both spellings of the shared-application accessor must return the same handle.
  EXPECT_EQ(AppKit::NSApplicationSharedApplication(), AppKit::NSApplication_sharedApplication());
  EXPECT_NE(AppKit::NSColor_seperatorColorToUse(), 0u);
  // The platform supplies the timing functions, even to the first asker.
  const objc::Handle timingFunctions = CoreAnimation::CAMediaTimingFunctionClass();
  EXPECT_NE(timingFunctions, 0u);
  EXPECT_EQ(timingFunctions, objc::handleOf(objc::classObject("CAMediaTimingFunction")));
  EXPECT_NE(AppKit::NSWindowClass(), 0u);
  // macOSThemeColors reads items 0 and 1 of this array for its row colours, so it needs at least
  // two.
  EXPECT_GE(ns::Array(objectOf(AppKit::NSColor_alternatingContentBackgroundColors())).count(), 2UL);
}

// Separators take the system's separator colour from Mojave on, the grid
// colour before.
TEST(bridge_appkit, the_separator_colour_follows_the_system_version_flags) {
  objc::AutoreleasePool pool;
  startApplication();
  // init is called again with each flag value, and the colour it picks is compared with NSColor's
  // own separatorColor or gridColor.
  for (const bool mojave : {false, true}) {
    AppKit::init({.isAtLeastMojave = mojave});
    const char* expected = mojave ? "separatorColor" : "gridColor";
    EXPECT_EQ(bridge::corvaneColorFromNSColor(objectOf(AppKit::NSColor_seperatorColorToUse())),
              bridge::corvaneColorFromNSColor(colorNamed(expected)))
        << expected;
  }
}

TEST(bridge_appkit, images_are_found_by_name_and_path) {
  objc::AutoreleasePool pool;
  startApplication();
  // A blank name, and a path to a file that does not exist, give 0 from each lookup; names in the
  // NSImageName form and in the short form both resolve.
  EXPECT_EQ(AppKit::NSImage_withName("   "), 0u);
  EXPECT_NE(AppKit::NSImage_withName("NSImageNameCaution"), 0u);
  EXPECT_NE(AppKit::NSImage_withName("NSComputer"), 0u);
  EXPECT_EQ(AppKit::NSImage_withName("/no/such/picture.png"), 0u);
  EXPECT_EQ(AppKit::NSImage_withPath("/no/such/picture.png"), 0u);
  EXPECT_NE(AppKit::NSImageFromName("NSImageNameCaution"), 0u);
  EXPECT_EQ(AppKit::NSImageFromName(""), 0u);
  // Without symbol images the named fallback is used.
  EXPECT_NE(AppKit::NSImage_withSymbolNameAndFallBack("minus.circle.fill", "Ignore", "NSImageNameCaution"), 0u);
}

TEST(bridge_appkit, images_are_fitted_into_a_box) {
  objc::AutoreleasePool pool;
  startApplication();
  objc::Handle source = AppKit::NSImage_withName("NSImageNameCaution");
  ASSERT_NE(source, 0u);
  ns::Image(objectOf(source)).setTemplate(true);
  // Sizes of 0 fall back to a 16 x 16 box, the same default the fitting rules use. The template
  // flag carries over to the new image, and a source handle of 0 gives 0.
  objc::Handle fitted = AppKit::NSImage_scaleAndPadToSize(source, 0, 0);
  ASSERT_NE(fitted, 0u);
  EXPECT_EQ(sizeOf(fitted), (base::DoubleSize{16, 16}));
  EXPECT_TRUE(ns::Image(objectOf(fitted)).isTemplate());
  EXPECT_EQ(sizeOf(AppKit::NSImage_scaleAndPadToSize(source, 32, 20)), (base::DoubleSize{32, 20}));
  EXPECT_EQ(AppKit::NSImage_scaleAndPadToSize(0, 16, 16), 0u);
}

TEST(bridge_appkit, quitting_defaults_follow_the_user_defaults) {
  objc::AutoreleasePool pool;
  startApplication();
  const ns::UserDefaults defaults(objectOf(Foundation::NSUserDefaultsStandard()));
  // Removing the key first makes the check depend only on the default answer, whatever an earlier
  // run left in the defaults.
  defaults.removeObject("NSQuitAlwaysKeepsWindows");
  EXPECT_TRUE(AppKit::NSQuitAlwaysKeepsWindows());  // NSSharingService exists
  // Setting the default to false is enough to turn the answer off.
  defaults.setBool(false, "NSQuitAlwaysKeepsWindows");
  EXPECT_FALSE(AppKit::NSQuitAlwaysKeepsWindows());
  EXPECT_FALSE(AppKit::NSCloseAlwaysConfirmsChanges());
}

TEST(bridge_appkit, fonts_and_devices_have_names) {
  objc::AutoreleasePool pool;
  startApplication();
  const std::string standard = ns::Font::system(ns::Font::systemFontSize()).fontName();
  // A bold request with monospaced digits at size 30 still reports the standard system font's
  // name. MTLDevice_name on handle 0 gives an empty string.
  EXPECT_EQ(AppKit::NSFontSystemFontName("NSFontWeightBold", 30, AppKit::DigitWidths::Monospaced), standard);
  EXPECT_EQ(Metal::MTLDevice_name(0), "");
}

TEST(bridge_theme_colors, a_refresh_fills_the_cache_and_clears_the_flag) {
  objc::AutoreleasePool pool;
  startApplication();
  // Holds only when nothing earlier in this process has refreshed the cache, and then the accent
  // colour is still crv::kBlack.
  EXPECT_TRUE(macOSThemeColors::needsUpdating());
  EXPECT_EQ(macOSThemeColors::colors().controlAccentColor, crv::kBlack);
  macOSThemeColors::updateColors();
  EXPECT_FALSE(macOSThemeColors::needsUpdating());
  // The system lacks controlAccentColor: the selected menu item colour stands in.
  EXPECT_EQ(macOSThemeColors::colors().controlAccentColor,
            bridge::corvaneColorFromNSColor(colorNamed("selectedMenuItemColor")));
  EXPECT_NE(macOSThemeColors::colors().linkColor, crv::kBlack);
  const auto& label = macOSThemeColors::colors().labelColor;
  // The inverted colour is 255 minus the label's channel but never below 1, so a white label's red
  // of 255 inverts to 1, not 0.
  EXPECT_EQ(macOSThemeColors::colors().labelInvertedColor.red, std::max(255 - label.red, 1));
  crv::Color accent = macOSThemeColors::colors().controlAccentColor;
  // A second refresh under an unchanged appearance gives the same accent colour.
  macOSThemeColors::updateColors();
  EXPECT_EQ(macOSThemeColors::colors().controlAccentColor, accent);
}

namespace {

ns::Dictionary labelAttributes(id field) {
  // Reads the attributes at index 0 of the cell's attributed text, so the field's text must not be
  // empty.
  const ns::AttributedString text(ns::Cell(ns::Control(field).cell()).attributedStringValue());
  return ns::Dictionary(text.attributesAtIndex(0));
}

id attribute(const ns::Dictionary& attributes, const char* key) { return attributes.objectForKey(key); }

}  // namespace

TEST(bridge_appkit_labels, show_text_in_a_native_colour_and_font) {
  objc::AutoreleasePool pool;
  startApplication();
  // A bare NSTextField of 200 x 20 that is not placed in any window.
  const objc::Ref field = ns::View::make(base::DoubleRect(0, 0, 200, 20), objc::classNamed("NSTextField"));
  id red = colorNamed("redColor");
  // Alignment 2 maps to paragraph alignment 2, which is checked below.
  AppKit::LabelProperties label{"Hello", "System", 0, true, 2, field.handle()};
  AppKit::setTextNSColor(label, objc::handleOf(red));
  ns::Dictionary attributes = labelAttributes(field.get());
  EXPECT_EQ(ns::Cell(ns::Control(field.get()).cell()).stringValue(), "Hello");
  EXPECT_EQ(attribute(attributes, "NSColor"), red);
  EXPECT_NE(attribute(attributes, "NSFont"), nil);
  EXPECT_EQ(ns::ParagraphStyle(attribute(attributes, "NSParagraphStyle")).alignment(), 2L);

  label.TextAlignment = 1;  // left: no paragraph style
  // With a size of 0, the SmallSystem name gives the small system font size, as
  // systemFontSizeForLabel decides.
  label.FontName = "SmallSystem";
  AppKit::setTextNSColor(label, objc::handleOf(red));
  attributes = labelAttributes(field.get());
  EXPECT_EQ(attribute(attributes, "NSParagraphStyle"), nil);
  EXPECT_EQ(ns::Font(attribute(attributes, "NSFont")).pointSize(), ns::Font::smallSystemFontSize());

  // Alignment 3 maps to paragraph alignment 1.
  label.TextAlignment = 3;
  id font = ns::Font::system(20).get();
  // As the checks show, useNSFont sets the given font and also puts the label colour in place of
  // red.
  AppKit::useNSFont(label, objc::handleOf(font), 0);
  attributes = labelAttributes(field.get());
  EXPECT_EQ(attribute(attributes, "NSFont"), font);
  EXPECT_EQ(attribute(attributes, "NSColor"), ns::Color::labelColor().get());
  EXPECT_EQ(ns::ParagraphStyle(attribute(attributes, "NSParagraphStyle")).alignment(), 1L);
}

// A label of the class library gives the extensions its text, font and
// alignment, and its own native field.
TEST(bridge_appkit_labels, read_a_class_library_label) {
  objc::AutoreleasePool pool;
  startApplication();
  // A default window that holds the class library label whose properties are read.
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{});
  auto label = window->add<crv::Label>(base::IntRect{10, 10, 200, 20}, "Untitled");
  label->setAlignment(crv::TextAlignment::Center);
  label->setFontSize(15);
  label->setBold(true);
  // Centre alignment reads back as 2, and the font name as System.
  const AppKit::LabelProperties properties = AppKit::propertiesOf(*label);
  EXPECT_EQ(properties.Text, "Untitled");
  EXPECT_EQ(properties.FontName, "System");
  EXPECT_EQ(properties.FontSize, 15);
  EXPECT_TRUE(properties.Bold);
  EXPECT_EQ(properties.TextAlignment, 2);
  id white = ns::Color::white().get();
  AppKit::setTextNSColor(properties, objc::handleOf(white));
  // The colour lands on the label's own native field, and the label's text stays unchanged.
  EXPECT_EQ(attribute(labelAttributes(label->native()), "NSColor"), white);
  EXPECT_EQ(label->Text(), "Untitled");
  window->Close();
}

TEST(bridge_appkit, a_named_symbol_that_is_no_string_object_is_never_messaged) {
  objc::AutoreleasePool pool;
  startApplication();
  // Captures the diagnostic lines written during the two lookups.
  bridge::test::CapturedDiagnostics log;
  // "environ" is a data symbol of the C library: an array of C strings.
  EXPECT_EQ(AppKit::NSImage_withName("environ"), 0u);
  EXPECT_EQ(AppKit::NSImageFromName("environ"), 0u);
  const std::vector<std::string>& lines = log.lines();
  // Two lookups of the same name write exactly one line, and that line starts with the withName
  // prefix.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("AppKit.NSImage_withName object is not a string: ")) << lines[0];
}

TEST(bridge_appkit, added_image_methods_carry_the_native_types) {
  startApplication();
  Class image = objc::classNamed("NSImage");
  // Each added method must carry the same encoding as an existing NSImage method with the same
  // signature.
  EXPECT_EQ(objc::declaredTypes(image, "isTemplate"), objc::declaredTypes(image, "isValid"));  // BOOL results
  EXPECT_EQ(objc::declaredTypes(image, "setTemplate:"), objc::declaredTypes(image, "setScalesWhenResized:"));
}

namespace {

// A borderless, buffered window of 100 x 100, not yet shown.
objc::Ref borderlessWindow() {
  return ns::Window::make(base::DoubleRect(0, 0, 100, 100), ns::WindowStyleMaskBorderless, /*deferred=*/true);
}

}  // namespace

TEST(bridge_appkit, windows_represent_a_file_by_url) {
  objc::AutoreleasePool pool;
  startApplication();
  const objc::Ref owner = borderlessWindow();
  const ns::Window window(owner.get());
  // A new window represents no URL, and setting nil clears a URL set earlier.
  EXPECT_EQ(window.representedURL(), nil);
  window.setRepresentedURL(ns::URL::fileURL("/tmp/notes.txt").get());
  EXPECT_EQ(ns::URL(window.representedURL()).path(), "/tmp/notes.txt");
  window.setRepresentedURL(nil);
  EXPECT_EQ(window.representedURL(), nil);
}

// A window keeps the appearance it is given, answers it as its effective
// one, and goes back to the application's when given none.
TEST(bridge_appkit, windows_keep_their_own_appearance) {
  objc::AutoreleasePool pool;
  startApplication();
  const objc::Ref owner = borderlessWindow();
  const ns::Window window(owner.get());
  // With none set, the window's own appearance is nil while its effective appearance comes from
  // the application.
  EXPECT_EQ(window.appearance(), nil);
  id dark = ns::Appearance::named("NSAppearanceNameDarkAqua").get();
  ASSERT_NE(dark, nil);
  window.setAppearance(dark);
  EXPECT_EQ(window.appearance(), dark);
  // Once set, the effective appearance reports the dark name.
  EXPECT_EQ(ns::Appearance(window.effectiveAppearance()).name(), "NSAppearanceNameDarkAqua");
  window.setAppearance(nil);
  EXPECT_EQ(window.appearance(), nil);
  EXPECT_NE(window.effectiveAppearance(), dark);
}

TEST(bridge_appkit, image_files_are_found_by_absolute_and_resource_relative_paths) {
  objc::AutoreleasePool pool;
  startApplication();
  const std::string resources = ns::Bundle::main().resourcePath();
  ASSERT_FALSE(resources.empty());
  const std::string folder = resources + "/bridge-images";
  // Writes the caution image as TIFF into the bundle's resources so that a name relative to the
  // resource path can be tested; the folder and file are left in place.
  std::filesystem::create_directories(folder);
  const ns::Data picture(ns::Image(objectOf(AppKit::NSImage_withName("NSImageNameCaution"))).TIFFRepresentation());
  // Written in binary mode so the TIFF bytes reach the file unchanged.
  std::ofstream(folder + "/warning.tiff", std::ios::binary) << picture.text();
  ASSERT_TRUE(std::filesystem::file_size(folder + "/warning.tiff") > 0);

  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {"bridge-images/warning.tiff", true},
      {folder + "/warning.tiff", true},
      {"bridge-images/missing.tiff", false},
      {folder + "/missing.tiff", false},
  };
  for (const Case& c : cases) {
    // Both lookups must agree: relative names resolve against the resource path, absolute names
    // resolve as given, and missing files give 0.
    EXPECT_EQ(AppKit::NSImage_withName(c.name) != 0, c.found) << c.name;
    EXPECT_EQ(AppKit::NSImageFromName(c.name) != 0, c.found) << c.name;
  }
  EXPECT_NE(AppKit::NSImage_withPath(folder + "/warning.tiff"), 0u);
}

TEST(bridge_theme_colors, each_colour_comes_from_its_selector_or_its_fallback) {
  objc::AutoreleasePool pool;
  startApplication();
  // Refreshes first, so every cached field is compared with a fresh answer from NSColor.
  macOSThemeColors::updateColors();
  id colorClass = objc::classObject("NSColor");
  // Repeats the cache's rule: the fallback is used only when one is given and NSColor lacks the
  // selector.
  auto converted = [&](const char* selector, const char* fallback) {
    if (fallback != nullptr && !objc::respondsTo(colorClass, selector)) selector = fallback;
    return bridge::corvaneColorFromNSColor(colorNamed(selector));
  };
  const macOSThemeColors::Colors& cached = macOSThemeColors::colors();
  struct Case {
    const crv::Color& cached;
    const char* selector;
    const char* fallback;
  } cases[] = {
      {cached.listSelectedInactiveBackgroundColor, "unemphasizedSelectedContentBackgroundColor", "secondarySelectedControlColor"},
      {cached.listSelectedBackgroundColor, "selectedContentBackgroundColor", "alternateSelectedControlColor"},
      {cached.listSelectedTextColor, "alternateSelectedControlTextColor", nullptr},
      {cached.systemRedColor, "systemRedColor", nullptr},
      {cached.systemPinkColor, "systemPinkColor", nullptr},
      {cached.systemBlueColor, "systemBlueColor", nullptr},
      {cached.findHighlightColor, "findHighlightColor", "systemYellowColor"},
      {cached.systemGreenColor, "systemGreenColor", nullptr},
      {cached.controlBackgroundColor, "controlBackgroundColor", nullptr},
      {cached.labelColor, "labelColor", nullptr},
      {cached.systemIndigoColor, "systemIndigoColor", "systemPurpleColor"},
      {cached.controlAccentColor, "controlAccentColor", "selectedMenuItemColor"},
      {cached.gridColor, "gridColor", nullptr},
      {cached.linkColor, "linkColor", nullptr},
      {cached.labelSecondaryColor, "secondaryLabelColor", nullptr},
      {cached.labelTertiaryColor, "tertiaryLabelColor", nullptr},
      {cached.controlColor, "controlColor", nullptr},
      {cached.textBackgroundColor, "textBackgroundColor", nullptr},
      {cached.disabledControlTextColor, "disabledControlTextColor", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cached, converted(c.selector, c.fallback)) << c.selector;
  // The rows are chosen by the same respondsTo test the cache uses, and items 0 and 1 are compared
  // with the row and alternate row colours.
  const ns::Array rows(colorNamed(objc::respondsTo(colorClass, "alternatingContentBackgroundColors")
                                      ? "alternatingContentBackgroundColors"
                                      : "controlAlternatingRowBackgroundColors"));
  EXPECT_EQ(cached.listRowBackgroundColor, bridge::corvaneColorFromNSColor(rows.objectAt(0)));
  EXPECT_EQ(cached.listRowAltBackgroundColor, bridge::corvaneColorFromNSColor(rows.objectAt(1)));
}
