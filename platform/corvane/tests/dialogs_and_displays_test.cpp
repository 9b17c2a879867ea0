// Alerts come and go while the display layout changes, all in one process.
// GNUstep releases an alert's panel without closing it; whatever remembers
// windows (the display tracking, the backing-scale notices, non-visual
// controls) must forget the panel then, or the next display change messages
// a freed window. The sanitized run (scripts/test --sanitize) reports that as
// a use after free; the plain run checks that the windows that stay follow
// their displays.
#include "corvane/ApplicationObject.h"
#include "corvane/MessageDialog.h"
#include "corvane/SaveFileDialog.h"
#include "corvane/Screens.h"
#include "corvane/WindowObject.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"
#include "objc/ns/Font.h"
#include "objc/ns/SavePanel.h"
#include "objc/ns/Screen.h"
#include "objc/ns/TextField.h"
#include "objc/ns/TextView.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"

#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kOneDisplayLayout = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375}}
]})";

// The visible button titled `title` in the view tree under `view`.
std::optional<ns::Button> buttonIn(const ns::View& view, const std::string& title) {
  if (view.isHidden()) return std::nullopt;
  if (view.isKindOf("NSButton") && ns::Button(view.get()).title() == title) return ns::Button(view.get());
  for (id subview : view.subviews()) {
    if (auto found = buttonIn(ns::View(subview), title)) return found;
  }
  return std::nullopt;
}

// A stopped session ends at its loop's next pass, which an event that is only
// queued does not start: the loop waits for input or a timer. A timer keeps
// coming until the session is gone.
void wakeUntilEnded(id panel) {
  skelby::test::nativeLater(0.02, [panel] {
    const ns::Application app = ns::Application::shared();
    if (app.modalWindow() != panel) return;
    app.postEvent(ns::Event::applicationDefined().get(), false);
    wakeUntilEnded(panel);
  });
}

// Presses the open alert's OK button as a user would, once it is up; `look`
// sees the panel first.
void pressOKWhenUp(std::function<void(id panel)> look = {}) {
  skelby::test::nativeLater(0.02, [look] {
    const ns::Application app = ns::Application::shared();
    id panel = app.modalWindow();
    const auto button = panel == nil ? std::nullopt : buttonIn(ns::Window(panel).contentView(), "OK");
    if (!button) {
      pressOKWhenUp(look);
      return;
    }
    if (look) look(panel);
    button->performClick();
    wakeUntilEnded(panel);
  });
}


// A text the panel shows, with the room its view gives it: a text view
// scrolls through all of its text; a field shows what its height holds.
struct ShownText {
  std::string text;
  bool whole;
};

void collectTexts(const ns::View& view, std::vector<ShownText>& texts) {
  if (view.isHidden()) return;
  if (view.isKindOf("NSTextView")) {
    texts.push_back({ns::TextView(view.get()).string(), true});
  } else if (view.isKindOf("NSTextField")) {
    const ns::TextField field(view.get());
    const std::string text = field.stringValue();
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');
    const double lineHeight = ns::Font(field.font()).pointSize();
    // Within the panel's width, and high enough for its lines.
    const ns::View content(ns::Window(view.window()).contentView());
    const base::DoubleRect frame = view.convertRectToView(view.bounds(), content);
    texts.push_back({text, frame.x() >= 0 && frame.x() + frame.width() <= content.bounds().width() &&
                               frame.height() >= lines * lineHeight});
  }
  for (id subview : view.subviews()) collectTexts(ns::View(subview), texts);
}

class corvane_dialogs_and_displays : public skelby::test::DisplayLayoutTest {};

TEST_F(corvane_dialogs_and_displays, alerts_and_display_changes_follow_each_other_in_one_process) {
  crv::Application app;
  int layoutChanges = 0;
  app.ScreensChanged = [&] { ++layoutChanges; };
  app.start();
  ASSERT_EQ(crv::screenCount(), 2);
  const crv::Screen second = crv::screenAt(1);
  auto window = crv::makeWindow<crv::Window>(
      crv::Window::Options{crv::Window::Kind::PlainBox, {second.bounds.x() + 10, second.bounds.y() + 10, 40, 40}});
  window->Show();

  for (int round = 1; round <= 4; ++round) {
    crv::MessageDialog alert;
    alert.Message = "Round " + std::to_string(round);
    pressOKWhenUp();
    EXPECT_EQ(alert.ShowModal(), crv::MessageDialog::Result::Action) << round;
    skelby::test::runLoopFor(std::chrono::milliseconds(50));  // the panel goes with the pass's pool

    // The second display goes in odd rounds and comes back in even ones.
    const bool twoDisplays = round % 2 == 0;
    skelby::test::writeDisplayLayout(twoDisplays ? skelby::test::kTwoDisplayLayout : kOneDisplayLayout);
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return layoutChanges == round; })) << round;
    ASSERT_EQ(crv::screenCount(), twoDisplays ? 2 : 1) << round;
    // The window stays on the main display once its own has gone.
    EXPECT_LT(window->Left(), 1920) << round;
  }
  window->Close();
}


// A message of several lines shows whole: every line stands in the panel in
// a view with room for it, not cut to the first line.
TEST_F(corvane_dialogs_and_displays, a_long_message_of_several_lines_shows_whole) {
  crv::Application app;
  app.start();
  // The description a user reads from a tile of the preferences window.
  const std::string description = ns::Screen::mainScreen().deviceDescription().description() + "\npixels: 1920 x 1200";
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < description.size();) {
    const std::size_t end = std::min(description.find('\n', start), description.size());
    if (end > start) lines.push_back(description.substr(start, end - start));
    start = end + 1;
  }
  crv::MessageDialog alert;
  for (const std::string& line : lines) alert.Message += (alert.Message.empty() ? "" : "\n") + line;
  std::vector<ShownText> texts;
  pressOKWhenUp([&texts](id panel) { collectTexts(ns::Window(panel).contentView(), texts); });
  EXPECT_EQ(alert.ShowModal(), crv::MessageDialog::Result::Action);
  ASSERT_FALSE(texts.empty()) << "the panel was looked at";
  for (const std::string& line : lines) {
    const bool shown = std::any_of(texts.begin(), texts.end(), [&](const ShownText& t) {
      return t.whole && t.text.find(line) != std::string::npos;
    });
    std::string seen;
    for (const ShownText& t : texts) seen += "[" + t.text + (t.whole ? "" : " (cut)") + "] ";
    EXPECT_TRUE(shown) << line << " in " << seen;
  }
}

// A long question with an explanation (the hard reset's) is wrapped to a
// panel of a dialog's width, not drawn on one line as wide as it is long.
TEST_F(corvane_dialogs_and_displays, a_long_question_with_its_explanation_wraps_to_a_dialogs_width) {
  crv::Application app;
  app.start();
  crv::MessageDialog alert;
  alert.Message = "Are you sure you want to reset Skelby's preferences?";
  alert.Explanation =
      "Resetting the preferences may help with trouble shooting and shouldn't affect any documents. "
      "Please note that this operation cannot be undone.";
  std::vector<ShownText> texts;
  double panelWidth = 0;
  pressOKWhenUp([&](id panel) {
    collectTexts(ns::Window(panel).contentView(), texts);
    panelWidth = ns::Window(panel).frame().width();
  });
  EXPECT_EQ(alert.ShowModal(), crv::MessageDialog::Result::Action);
  ASSERT_FALSE(texts.empty()) << "the panel was looked at";
  EXPECT_LE(panelWidth, 520);
  for (const std::string& part : {alert.Message, std::string("Resetting the preferences"),
                                  std::string("cannot be undone.")}) {
    const bool shown = std::any_of(texts.begin(), texts.end(), [&](const ShownText& t) {
      return t.whole && t.text.find(part) != std::string::npos;
    });
    EXPECT_TRUE(shown) << part;
  }
}

// The save dialog opens with the name it suggests in its name field, so that
// OK (Return) accepts it at once.
TEST_F(corvane_dialogs_and_displays, the_save_dialog_opens_with_its_suggested_name_ready_to_accept) {
  crv::Application app;
  app.start();
  const std::string folder = skelby::test::testRoot().string();
  // The folder the panel opens in, which the user would be asked about.
  ns::UserDefaults::standard().setObject(ns::String::make(folder).get(), "NSDefaultOpenDirectory");
  crv::SaveFileDialog dialog;
  dialog.SuggestedFileName = "Skelby-9.0.deb";
  dialog.Filter = "deb";
  // Once the panel is up: OK while it shows a name (OK does nothing for an
  // empty one), else Cancel.
  std::string shownName;
  const std::function<void()> answer = [&] {
    const ns::Application shared = ns::Application::shared();
    const id panel = shared.modalWindow();
    if (panel == nil) return skelby::test::nativeLater(0.02, answer);
    shownName = ns::SavePanel(panel).nameFieldStringValue();
    if (const auto button = buttonIn(ns::Window(panel).contentView(), shownName.empty() ? "Cancel" : "OK")) {
      button->performClick();
    }
    wakeUntilEnded(panel);
  };
  skelby::test::nativeLater(0.02, answer);
  const std::optional<std::filesystem::path> chosen = dialog.ShowModal();
  EXPECT_EQ(shownName, "Skelby-9.0.deb");
  EXPECT_EQ(chosen, std::filesystem::path(folder) / "Skelby-9.0.deb");
}

}  // namespace
