/*
 * Tests for reading a display layout. parseDisplayLayout and loadDisplayLayoutFile turn a JSON
 * list of one to three displays into a DisplayLayout, filling defaults and putting the main
 * display first. visibleArea, toBottomLeft, declaredMenuBarHeight, menuBarFrame and
 * declareShownMenuBar then work on the parsed layout. A refused document must throw
 * DisplayLayoutError whose one-line message names the source, the JSON path of the value and the
 * line where that value begins. A file is read only if it is a regular file of at most 1 MiB.
 */
#include "macos/DisplayLayout.h"

#include "base/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace macos {
namespace {

// One 1920 by 1200 display at the root's origin. `extra` is spliced into the display object after
// its frame, so it must start with a comma, as in R"(, "main": true)".
std::string oneDisplay(const std::string& extra) {
  return R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200})" + extra + "}]}";
}

TEST(display_layout, reads_every_field_of_a_display) {
  const DisplayLayout layout = parseDisplayLayout(R"({"displays": [
    {"name": "Studio", "frame": {"left": 0, "top": 0, "width": 1512, "height": 982}, "backingScaleFactor": 2,
     "physicalSize": {"width": 302.5, "height": 196}, "menuBarHeight": 37, "vendorNumber": 1552,
     "modelNumber": 41178, "serialNumber": 4294967295, "builtIn": true,
     "workArea": {"left": 0, "top": 0, "width": 1512, "height": 900},
     "safeAreaInsets": {"top": 32}, "auxiliaryTopLeftArea": {"width": 662, "height": 32},
     "auxiliaryTopRightArea": {"width": 660, "height": 32}}]})",
                                                  "test");
  ASSERT_EQ(layout.displays.size(), 1u);
  const DisplayInfo& d = layout.displays[0];
  // Ids count from 1 in file order.
  EXPECT_EQ(d.id, 1u);
  EXPECT_EQ(d.name, "Studio");
  EXPECT_EQ(d.frame, (base::DoubleRect{0, 0, 1512, 982}));
  EXPECT_EQ(d.backingScaleFactor, 2);
  // pixelsWide and pixelsHigh are the frame's points times the scale: 1512 × 2 = 3024 and 982 × 2
  // = 1964.
  EXPECT_EQ(d.pixelsWide(), 3024);
  EXPECT_EQ(d.pixelsHigh(), 1964);
  EXPECT_EQ(d.physicalSize, (base::DoubleSize{302.5, 196}));
  EXPECT_EQ(d.menuBarHeight, 37);
  EXPECT_EQ(d.vendorNumber, 1552u);
  EXPECT_EQ(d.modelNumber, 41178u);
  EXPECT_EQ(d.serialNumber, 4294967295u);
  EXPECT_TRUE(d.builtIn);
  // The only display is the main one even though the document does not mark it so.
  EXPECT_TRUE(d.main);
  // The work area (0, 0, 1512, 900) loses the 37-point menu bar at its top: y becomes 37 and the
  // height 900 − 37 = 863.
  EXPECT_EQ(d.visibleArea(), (base::DoubleRect{0, 37, 1512, 863}));
  // Only "top" is given; the other three insets default to 0.
  EXPECT_EQ(d.safeAreaInsets, (base::DoubleEdgeInsets{32, 0, 0, 0}));
  EXPECT_EQ(d.auxiliaryTopLeftArea, (base::DoubleRect{0, 0, 662, 32}));
  // The right auxiliary area is placed against the display's right edge, so x = 1512 − 660 = 852.
  // The left one sits at x 0.
  EXPECT_EQ(d.auxiliaryTopRightArea, (base::DoubleRect{852, 0, 660, 32}));
  // The root is the bounding box of every frame, which here is the single display.
  EXPECT_EQ(layout.rootWidth, 1512);
  EXPECT_EQ(layout.rootHeight, 982);
}

TEST(display_layout, takes_the_scales_displays_have) {
  // Scales of 1, 1.5 and 4 are all accepted. numberText writes each double as JSON number text.
  for (const double scale : {1.0, 1.5, 4.0}) {
    const DisplayLayout layout =
        parseDisplayLayout(oneDisplay(R"(, "backingScaleFactor": )" + base::numberText(scale)), "test");
    EXPECT_EQ(layout.displays.at(0).backingScaleFactor, scale);
  }
}

TEST(display_layout, fills_defaults_and_declares_no_optional_answers) {
  const DisplayLayout layout = parseDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 100, "width": 1920, "height": 1080}},
    {"frame": {"left": 1920, "top": 0, "width": 1280, "height": 800}}]})",
                                                  "test");
  const DisplayInfo& main = layout.displays[0];
  const DisplayInfo& second = layout.displays[1];
  // Defaults for a display that gives only its frame: scale 1 and a physical size of 0 by 0.
  EXPECT_EQ(main.backingScaleFactor, 1);
  EXPECT_EQ(main.physicalSize, (base::DoubleSize{0, 0}));
  // With no display marked main, the first one in the file becomes main and gets the 24-point
  // default bar. The others get 0.
  EXPECT_EQ(main.menuBarHeight, 24) << "the main display carries the standard menu bar";
  EXPECT_EQ(second.menuBarHeight, 0);
  EXPECT_EQ(second.visibleArea(), second.frame);
  // The work area defaults to the whole frame.
  EXPECT_EQ(main.workArea, main.frame);
  // Optional fields that the document leaves out stay empty.
  EXPECT_FALSE(main.name || main.safeAreaInsets || main.auxiliaryTopLeftArea || main.auxiliaryTopRightArea);
  // The root's width is 1920 + 1280 = 3200. Its height runs from the top at 0 (second display) to
  // 100 + 1080 = 1180 (first display).
  EXPECT_EQ(layout.rootWidth, 3200);
  EXPECT_EQ(layout.rootHeight, 1180);
}

// The third display is marked main, so it is moved to the front but keeps id 3 from its place in
// the file. The others keep ids 1 and 2 in order.
TEST(display_layout, puts_the_main_display_first_and_keeps_file_order_ids) {
  const DisplayLayout layout = parseDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 800, "height": 600}},
    {"frame": {"left": 800, "top": 0, "width": 800, "height": 600}},
    {"frame": {"left": 1600, "top": 0, "width": 800, "height": 600}, "main": true}]})",
                                                  "test");
  ASSERT_EQ(layout.displays.size(), 3u);
  EXPECT_EQ(layout.displays[0].id, 3u);
  EXPECT_TRUE(layout.displays[0].main);
  EXPECT_EQ(layout.displays[0].menuBarHeight, 24);
  EXPECT_EQ(layout.displays[1].id, 1u);
  EXPECT_EQ(layout.displays[1].menuBarHeight, 0) << "only the main display gets a menu bar by default";
  EXPECT_EQ(layout.displays[2].id, 2u);
  EXPECT_EQ(layout.main()->id, 3u);
  // find looks up by id, not by position: id 2 is the second file entry, at left 800. No display
  // has id 4, so find returns nullptr.
  EXPECT_EQ(layout.find(2)->frame.x(), 800);
  EXPECT_EQ(layout.find(4), nullptr);
}

TEST(display_layout, converts_to_bottom_left_coordinates_of_the_root) {
  // toBottomLeft flips y against rootHeight: y' = rootHeight − top − height. So 1600 − 0 − 1440 =
  // 160 and 1600 − 1500 − 100 = 0. x, width and height are unchanged.
  DisplayLayout layout;
  layout.rootHeight = 1600;
  EXPECT_EQ(layout.toBottomLeft(base::DoubleRect{1920, 0, 2560, 1440}), (base::DoubleRect{1920, 160, 2560, 1440}));
  EXPECT_EQ(layout.toBottomLeft(base::DoubleRect{10, 1500, 20, 100}), (base::DoubleRect{10, 0, 20, 100}));
}

TEST(display_layout, visible_area_takes_the_menu_bar_from_the_work_area) {
  // The visible area is the work area with its top pushed down to the menu bar's bottom. A work
  // area of 0..740 with a 24-point bar gives y 24 and height 740 − 24 = 716. A work area already
  // starting at 30, below the bar, is kept as it is.
  DisplayInfo d;
  d.frame = base::DoubleRect{0, 0, 1000, 800};
  d.menuBarHeight = 24;
  d.workArea = base::DoubleRect{0, 0, 1000, 740};  // a dock of 60 at the bottom
  EXPECT_EQ(d.visibleArea(), (base::DoubleRect{0, 24, 1000, 716}));
  d.workArea = base::DoubleRect{0, 30, 1000, 770};  // a desktop panel already below the menu bar
  EXPECT_EQ(d.visibleArea(), (base::DoubleRect{0, 30, 1000, 770}));
}

// One document that must be refused. PrintTo makes gtest print only `what` in place of the whole
// JSON.
struct BadLayout {
  const char* what;
  std::string json;
  const char* message;  // part of the error message
  friend void PrintTo(const BadLayout& bad, std::ostream* out) { *out << bad.what; }
};

class display_layout_errors : public ::testing::TestWithParam<BadLayout> {};

// The message must carry both the source text handed to the parser and the expected part, each
// found as a substring.
TEST_P(display_layout_errors, names_the_source_and_what_is_wrong) {
  try {
    parseDisplayLayout(GetParam().json, "file \"/tmp/layout.json\"");
    FAIL() << "accepted: " << GetParam().what;
  } catch (const DisplayLayoutError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("/tmp/layout.json"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

// Ranges as these cases fix them: a scale from 1 to 4 inclusive, so 0.5 and 4.001 fail. A vendor
// number must be a whole number, and 4294967296, one past the serial number accepted earlier,
// fails. Frames overlapping by a single point (left 99 against a width of 100) are refused and
// blamed on the later display.
INSTANTIATE_TEST_SUITE_P(
    cases, display_layout_errors,
    ::testing::Values(
        BadLayout{"not json", "{\"displays\": [", "is not valid JSON"},
        BadLayout{"empty document", "", "is not valid JSON"},
        BadLayout{"not an object", "[]", "must be an object"},
        BadLayout{"no displays", "{}", "displays: must be a list"},
        BadLayout{"zero displays", R"({"displays": []})", "one to three displays"},
        BadLayout{"four displays", R"({"displays": [
          {"frame": {"left": 0, "top": 0, "width": 10, "height": 10}},
          {"frame": {"left": 10, "top": 0, "width": 10, "height": 10}},
          {"frame": {"left": 20, "top": 0, "width": 10, "height": 10}},
          {"frame": {"left": 30, "top": 0, "width": 10, "height": 10}}]})", "one to three displays"},
        BadLayout{"unknown top key", R"({"displays": [], "screens": []})", "unknown key \"screens\""},
        BadLayout{"misspelt key", oneDisplay(R"(, "menubarHeight": 24)"), "displays[0]: unknown key \"menubarHeight\""},
        BadLayout{"no frame", R"({"displays": [{"backingScaleFactor": 2}]})", "displays[0].frame: is missing"},
        BadLayout{"frame without height", R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 5}}]})",
                  "displays[0].frame.height: is missing"},
        BadLayout{"zero width", R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 0, "height": 5}}]})",
                  "displays[0].frame.width: must be greater than 0"},
        BadLayout{"negative left", R"({"displays": [{"frame": {"left": -10, "top": 0, "width": 5, "height": 5}}]})",
                  "displays[0].frame.left: must be at least 0"},
        BadLayout{"text for a number", oneDisplay(R"(, "backingScaleFactor": "2")"),
                  "displays[0].backingScaleFactor: must be a number"},
        BadLayout{"zero scale", oneDisplay(R"(, "backingScaleFactor": 0)"),
                  "displays[0].backingScaleFactor: must be from 1 to 4"},
        BadLayout{"fewer pixels than points", oneDisplay(R"(, "backingScaleFactor": 0.5)"), "must be from 1 to 4"},
        BadLayout{"a scale no display has", oneDisplay(R"(, "backingScaleFactor": 1000)"),
                  "displays[0].backingScaleFactor: must be from 1 to 4"},
        BadLayout{"a scale just past the last", oneDisplay(R"(, "backingScaleFactor": 4.001)"), "must be from 1 to 4"},
        BadLayout{"negative millimetres", oneDisplay(R"(, "physicalSize": {"width": -1, "height": 2})"),
                  "displays[0].physicalSize.width: must be at least 0"},
        BadLayout{"menu bar as high as the display", oneDisplay(R"(, "menuBarHeight": 1200)"),
                  "displays[0].menuBarHeight: must be less than the display's height"},
        BadLayout{"fractional vendor", oneDisplay(R"(, "vendorNumber": 1.5)"), "displays[0].vendorNumber: must be a whole"},
        BadLayout{"vendor too large", oneDisplay(R"(, "vendorNumber": 4294967296)"), "must be a whole number"},
        BadLayout{"builtIn as text", oneDisplay(R"(, "builtIn": "yes")"), "displays[0].builtIn: must be true or false"},
        BadLayout{"empty name", oneDisplay(R"(, "name": "")"), "displays[0].name: must be a non-empty text"},
        BadLayout{"work area off the display",
                  oneDisplay(R"(, "workArea": {"left": 0, "top": 0, "width": 2000, "height": 100})"),
                  "displays[0].workArea: must lie within"},
        BadLayout{"overlapping displays", R"({"displays": [
          {"frame": {"left": 0, "top": 0, "width": 100, "height": 100}},
          {"frame": {"left": 99, "top": 0, "width": 100, "height": 100}}]})",
                  "displays[1].frame: overlaps displays[0]"},
        BadLayout{"two main displays", R"({"displays": [
          {"frame": {"left": 0, "top": 0, "width": 100, "height": 100}, "main": true},
          {"frame": {"left": 100, "top": 0, "width": 100, "height": 100}, "main": true}]})",
                  "only one display can be the main display"},
        BadLayout{"unknown inset", oneDisplay(R"(, "safeAreaInsets": {"upper": 3})"), "unknown key \"upper\""}),
    [](const auto& param) {
      // Parameter names may hold only letters, digits and underscores, so every other character
      // becomes '_'. For example, "not json" becomes not_json.
      std::string name = param.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// An error names the line of the file where the value it is about begins, so
// that a hand-written file can be put right.
TEST(display_layout, errors_name_the_line_of_the_value) {
  const std::string twoDisplays = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200},
   "physicalSize": {"width": 600, "height": 375}},
  {"frame": {"left": 1920, "top": 0,
             "width": 2560, "height": 1440},
   "backingScaleFactor": "two"}
]})";
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"value on line 6", twoDisplays,
       "display layout file \"/tmp/layout.json\", line 6: displays[1].backingScaleFactor: must be a number"},
      {"missing key: the object that lacks it", R"({"displays": [
  {"frame": {"left": 0, "top": 0,
             "width": 10}}]})",
       "display layout file \"/tmp/layout.json\", line 2: displays[0].frame.height: is missing"},
      {"overlap: the later display's frame",
       "{\"displays\": [\n{\"frame\": {\"left\": 0, \"top\": 0, \"width\": 100, \"height\": 100}},\n\n"
       "{\"frame\": {\"left\": 50, \"top\": 0, \"width\": 100, \"height\": 100}}]}",
       "line 4: displays[1].frame: overlaps displays[0]"},
      {"the whole document", "\n\n[]", "display layout file \"/tmp/layout.json\", line 3: must be an object"},
      {"syntax: where the parser stopped", "{\"displays\": [\n{\"frame\": 3,,}]}", ", line 2, column 13: is not valid JSON"},
  };
  // ADD_FAILURE rather than FAIL, so that the remaining cases still run after one is wrongly
  // accepted.
  for (const auto& c : cases) {
    try {
      parseDisplayLayout(c.text, "file \"/tmp/layout.json\"");
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const DisplayLayoutError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
    }
  }
}

// A text that is not JSON is refused with the one place where the parser
// stopped: its line and column, said once.
TEST(display_layout, a_text_that_is_not_json_names_the_line_and_column_where_it_stops) {
  // `place` is the location part of the message. `reason` is the parser's own wording, given
  // inside the parentheses that follow "is not valid JSON".
  const struct {
    const char* what;
    std::string text;
    const char* place;
    const char* reason;
  } cases[] = {
      {"a comma too many on line 4",
       "{\"displays\": [\n  {\"frame\": {\"left\": 0, \"top\": 0,\n             \"width\": 1920, \"height\": 1200},\n"
       "   \"menuBarHeight\": 24,, \"main\": true}\n]}",
       ", line 4, column 24: is not valid JSON (", "syntax error while parsing object key"},
      {"a number beyond a double's range on line 3",
       "{\"displays\": [\n  {\"frame\": {\"left\": 0, \"top\": 0, \"width\": 10, \"height\": 10},\n"
       "   \"backingScaleFactor\": 1e400}\n]}",
       ", line 3, column ", "number overflow"},
      {"an empty document", "", ", line 1, column 1: is not valid JSON (", "unexpected end of input"},
      {"a list left open", "{\"displays\": [", ", line 1, column ", "unexpected end of input"},
  };
  for (const auto& c : cases) {
    std::string message;
    try {
      parseDisplayLayout(c.text, "file \"/tmp/layout.json\"");
    } catch (const DisplayLayoutError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(c.place), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    // Counting every occurrence of "line " checks that the location is given once and not repeated
    // by the parser's own text.
    std::size_t lines = 0;
    for (std::size_t at = message.find("line "); at != std::string::npos; at = message.find("line ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << c.what << ": one line number: " << message;
  }
}

// A file near the size limit that holds a list of many values instead of a
// display is refused with its line as quickly as a small one.
TEST(display_layout, errors_in_a_long_list_of_values_name_their_line) {
  // values(n) gives n + 1 zeros, one per line. values(300000) is about 900,000 bytes, still under
  // the limit checked below.
  const auto values = [](int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += "0,\n";
    return list + "0";
  };
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"the whole document a list", "[" + values(300000) + "]", "line 1: must be an object"},
      {"a list for a number, after 1,000 lines",
       "{\"displays\": [\n{\"frame\": {\"left\": 0, \"top\": 0, \"width\": 100, \"height\": 100}}," +
           std::string(1000, '\n') + "{\"frame\": {\"left\": 100, \"top\": 0, \"width\": 100, \"height\": 100},\n" +
           "\"backingScaleFactor\": [" + values(200000) + "]}]}",
       "line 1003: displays[1].backingScaleFactor: must be a number"},
  };
  for (const auto& c : cases) {
    // 1 << 20 is 1 MiB, the loader's size limit. Keeping under it makes the refusal come from the
    // parse, not the size check.
    ASSERT_LT(c.text.size(), std::size_t{1} << 20) << c.what << ": within the size limit";
    try {
      parseDisplayLayout(c.text, "file \"/tmp/layout.json\"");
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const DisplayLayoutError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
    }
  }
}

TEST(display_layout, reports_a_missing_file_by_its_path) {
  // The message must name the missing path and say the file "cannot be read".
  const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no-such-layout.json";
  try {
    loadDisplayLayoutFile(missing);
    FAIL();
  } catch (const DisplayLayoutError& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("cannot be read"), std::string::npos) << error.what();
  }
}

TEST(display_layout, reports_a_folder_given_as_the_file) {
  // The temporary directory itself stands as a path that is a folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  try {
    loadDisplayLayoutFile(folder);
    FAIL();
  } catch (const DisplayLayoutError& error) {
    EXPECT_NE(std::string(error.what()).find("is a folder"), std::string::npos) << error.what();
  }
}

TEST(display_layout, loads_a_file) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "layout.json";
  // menuBarHeight 30 is written and must be read back from the file.
  std::ofstream(path) << oneDisplay(R"(, "menuBarHeight": 30)");
  EXPECT_EQ(loadDisplayLayoutFile(path).displays.at(0).menuBarHeight, 30);
}

// A fresh folder of this test's own.
std::filesystem::path freshFolder() {
  // mkdtemp replaces the X's in place. On failure the test is marked failed and the unchanged
  // pattern is still returned.
  std::string pattern = (std::filesystem::temp_directory_path() / "layout-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  return pattern;
}

// The refusal's text, or "accepted" when the file loaded.
std::string refusalOf(const std::filesystem::path& path) {
  try {
    loadDisplayLayoutFile(path);
  } catch (const DisplayLayoutError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(display_layout, reads_only_a_regular_file_of_a_layouts_size_and_never_waits_on_a_pipe_or_device) {
  const std::filesystem::path folder = freshFolder();
  const std::filesystem::path pipe = folder / "pipe.json";
  // Opening a FIFO for reading waits for a writer, so the loader must refuse it by its type before
  // reading it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path large = folder / "large.json";
  {
    // A valid layout, padded with blanks past the limit.
    std::ofstream(large) << oneDisplay("") << std::string((1 << 20) + 1, ' ');
  }
  const struct {
    std::filesystem::path path;
    const char* refusal;
  } cases[] = {
      {pipe, "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {large, "is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    const std::string refusal = refusalOf(c.path);
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.path << ": " << refusal;
    EXPECT_NE(refusal.find(c.path.string()), std::string::npos) << refusal;
  }
  std::filesystem::remove_all(folder);
}

TEST(display_layout, a_deeply_nested_document_or_a_number_beyond_a_double_is_refused_in_one_line) {
  const auto nested = [](int depth) {
    return "{\"displays\": \n" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"5,000 deep", nested(5000), "line 2: nests lists and objects more than 8 deep"},
      {"200,000 deep", nested(200000), "line 2: nests lists and objects more than 8 deep"},
      {"brackets inside a name are text", oneDisplay(R"(, "name": "[[[[[[[[[[[[[[[[[[[[")"), "accepted"},
      {"1e400", oneDisplay(R"(, "backingScaleFactor": 1e400)"), "is not valid JSON"},
  };
  for (const auto& c : cases) {
    std::string outcome = "accepted";
    try {
      parseDisplayLayout(c.text, "file \"/tmp/layout.json\"");
    } catch (const DisplayLayoutError& error) {
      outcome = error.what();
    }
    EXPECT_NE(outcome.find(c.message), std::string::npos) << c.what << ": " << outcome;
    // However deep the input, the message holds no newline.
    EXPECT_EQ(outcome.find('\n'), std::string::npos) << c.what << ": one line";
  }
}

// The menu bar lies across the whole top of the main display, wherever that
// display lies on the root, as high as it declares in whole points; a
// display that declares none leaves the height to the menu bar's own.
TEST(display_layout, the_menu_bar_spans_the_top_of_the_main_display_as_high_as_it_declares) {
  // The height that menuBarFrame is given when the layout declares none.
  constexpr double kOwnHeight = 22;
  // A declared height is cut to whole points: 24.9 gives 24. A height of 0 or 0.5 (which cuts to
  // 0) declares none, so the frame takes kOwnHeight. The frame starts at the main display's top
  // left on the root, for example (1280, 100), with its full width.
  const struct {
    const char* what;
    std::string layout;
    std::optional<double> declared;
    std::optional<base::DoubleRect> frame;
  } cases[] = {
      {"the standard menu bar", oneDisplay(""), 24, base::DoubleRect{0, 0, 1920, 24}},
      {"a taller one", oneDisplay(R"(, "menuBarHeight": 37)"), 37, base::DoubleRect{0, 0, 1920, 37}},
      {"a fraction counts whole points", oneDisplay(R"(, "menuBarHeight": 24.9)"), 24,
       base::DoubleRect{0, 0, 1920, 24}},
      {"none declared", oneDisplay(R"(, "menuBarHeight": 0)"), std::nullopt,
       base::DoubleRect{0, 0, 1920, kOwnHeight}},
      {"less than a point", oneDisplay(R"(, "menuBarHeight": 0.5)"), std::nullopt,
       base::DoubleRect{0, 0, 1920, kOwnHeight}},
      {"the main display right of and below another",
       R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1280, "height": 800}},
          {"frame": {"left": 1280, "top": 100, "width": 2560, "height": 1440}, "main": true, "menuBarHeight": 30}]})",
       30, base::DoubleRect{1280, 100, 2560, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DisplayLayout layout = parseDisplayLayout(c.layout, "test");
    const std::optional<double> declared = declaredMenuBarHeight(layout);
    EXPECT_EQ(declared, c.declared);
    EXPECT_EQ(menuBarFrame(layout, declared.value_or(kOwnHeight)), c.frame);
  }
  // An empty layout has no main display, so it declares no height and has no frame.
  EXPECT_EQ(declaredMenuBarHeight(DisplayLayout{}), std::nullopt) << "no displays";
  EXPECT_EQ(menuBarFrame(DisplayLayout{}, kOwnHeight), std::nullopt);
}

// The X server's displays declare no menu bar; the program's own bar, once
// shown, is the main display's, and windows keep out from under it.
TEST(display_layout, the_shown_menu_bar_is_declared_where_the_main_display_declares_none) {
  // A main display that declares no bar, so a shown bar can be declared on it.
  const std::string noMenuBar = oneDisplay(R"(, "menuBarHeight": 0)");
  // The shown height is cut to whole points and declared only where the main display declares
  // none. So 22.6 gives 22 and a visible area of 1200 − 22 = 1178 points. Heights of 0, 0.5 and
  // NaN, and one equal to the display's height, declare nothing. A declared 30 stays. A work area
  // starting at 40, below a 22-point bar, keeps its top.
  const struct {
    const char* what;
    std::string layout;
    double shown;
    double declared;
    base::DoubleRect visible;  // the main display's area for windows
  } cases[] = {
      {"GNUstep's bar", noMenuBar, 22, 22, {0, 22, 1920, 1178}},
      {"whole points", noMenuBar, 22.6, 22, {0, 22, 1920, 1178}},
      {"no bar shown yet", noMenuBar, 0, 0, {0, 0, 1920, 1200}},
      {"less than a point", noMenuBar, 0.5, 0, {0, 0, 1920, 1200}},
      {"not a number", noMenuBar, std::nan(""), 0, {0, 0, 1920, 1200}},
      {"as tall as the display", noMenuBar, 1200, 0, {0, 0, 1920, 1200}},
      {"a declared bar stays", oneDisplay(R"(, "menuBarHeight": 30)"), 22, 30, {0, 30, 1920, 1170}},
      {"a desktop panel below the bar's bottom keeps its area",
       oneDisplay(R"(, "menuBarHeight": 0, "workArea": {"left": 0, "top": 40, "width": 1920, "height": 1160})"), 22, 22,
       {0, 40, 1920, 1160}},
      {"only the main display",
       R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1280, "height": 800}, "menuBarHeight": 0},
          {"frame": {"left": 1280, "top": 0, "width": 1920, "height": 1200}, "main": true, "menuBarHeight": 0}]})",
       22, 22, {1280, 22, 1920, 1178}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayLayout layout = parseDisplayLayout(c.layout, "test");
    declareShownMenuBar(layout, c.shown);
    EXPECT_EQ(layout.main()->menuBarHeight, c.declared);
    EXPECT_EQ(layout.main()->visibleArea(), c.visible);
    // Displays other than the main one are never given a bar.
    for (std::size_t i = 1; i < layout.displays.size(); ++i) EXPECT_EQ(layout.displays[i].menuBarHeight, 0);
  }
  // With no displays there is no main one, and the layout stays empty.
  DisplayLayout none;
  declareShownMenuBar(none, 22);
  EXPECT_TRUE(none.displays.empty()) << "no displays, nothing to declare";
}

}  // namespace
}  // namespace macos
