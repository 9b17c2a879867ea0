// Text fields raise TextChange for each edit the user makes and each time code
// sets their text; read-only fields take no typing; the hint shows while the
// field is empty; focus moves where the program puts it.
#include "ControlWindow.h"

#include "corvane/MenuItem.h"
#include "corvane/TextFieldControl.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

class TextFieldTest : public ControlWindow {};

// Typing three characters gives three TextChange calls, and each call sees the text as it stood
// after its key.
TEST_F(TextFieldTest, each_keystroke_raises_text_change_with_the_text_so_far) {
  auto field = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24});
  std::vector<std::string> seen;
  field->TextChange = [&] { seen.push_back(field->Text()); };
  show();
  clickOn(*field);
  skelby::test::typeText("4.5");
  ASSERT_TRUE(eventually([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "4.", "4.5"}));
  // A deletion is an edit too, so it raises one more change carrying the text after the deletion.
  skelby::test::pressKeys("BackSpace");
  ASSERT_TRUE(eventually([&] { return seen.size() == 4; }));
  EXPECT_EQ(seen.back(), "4.");
}

TEST_F(TextFieldTest, code_setting_the_text_raises_text_change_inside_the_call) {
  auto field = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24});
  std::vector<std::string> seen;
  field->TextChange = [&] { seen.push_back(field->Text()); };
  // The window is not shown yet, and the handler has already run by the time setText returns.
  field->setText("35");
  EXPECT_EQ(seen, (std::vector<std::string>{"35"}));
  // Also to the text it already shows, so that a window that rewrites its
  // fields hears every rewrite.
  field->setText("35");
  EXPECT_EQ(seen.size(), 2u);
  // While the user edits it too.
  show();
  field->SetFocus();
  ASSERT_TRUE(eventually([&] { return field->HasFocus(); }));
  // The text is set while the field has focus. Typing at End afterwards must extend the new text,
  // so the field's editor shows what code set, not the old text.
  field->setText("1.378");
  EXPECT_EQ(seen.back(), "1.378");
  skelby::test::pressKeys("End");
  skelby::test::typeText("9");
  ASSERT_TRUE(eventually([&] { return field->Text() == "1.3789"; })) << field->Text();
}

TEST_F(TextFieldTest, a_failing_handler_reaches_the_code_that_set_the_text) {
  auto field = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24});
  field->TextChange = [] { throw std::runtime_error("handler failed"); };
  // The handler's exception passes out of setText to whoever called it.
  EXPECT_THROW(field->setText("abc"), std::runtime_error);
  EXPECT_EQ(field->Text(), "abc");  // the change itself stays
  field->TextChange = nullptr;
  EXPECT_NO_THROW(field->setText("def"));  // no handler: nothing is raised
}

TEST_F(TextFieldTest, a_read_only_field_takes_no_typing) {
  // The third argument is the starting text.
  auto field = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24}, "fixed");
  // Clicking and typing must neither change the text nor raise TextChange.
  field->setReadOnly(true);
  EXPECT_TRUE(field->ReadOnly());
  int changes = 0;
  field->TextChange = [&] { ++changes; };
  show();
  clickOn(*field);
  skelby::test::typeText("xy");
  settle();
  EXPECT_EQ(field->Text(), "fixed");
  EXPECT_EQ(changes, 0);
}

// A pixel counts as ink when its red, green and blue values are all below 200.
bool isInk(Pixel p) { return p.red < 200 && p.green < 200 && p.blue < 200; }

TEST_F(TextFieldTest, the_hint_shows_only_while_the_field_is_empty) {
  auto hinted = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24});
  auto plain = window->add<crv::TextField>(base::IntRect{20, 60, 200, 24});
  hinted->setHint("Physical size");
  EXPECT_EQ(hinted->Hint(), "Physical size");
  show();
  auto inkInside = [&](const crv::TextField& field) {
    const auto shot = grab(field);
    // Counts ink inside a 4-pixel inset so the field's edges stay out of the count. For example, a
    // 200 by 24 field is searched over 192 by 16 pixels.
    return shot.count(shot.left() + 4, shot.top() + 4, field.Width() - 8, field.Height() - 8, isInk);
  };
  // More than 20 ink pixels means the hint is drawn. The field with neither hint nor text shows
  // none, and the hint does not count as text.
  EXPECT_GT(inkInside(*hinted), 20);
  EXPECT_EQ(inkInside(*plain), 0);
  EXPECT_EQ(hinted->Text(), "");
  // Emptied again after holding text, the field shows its hint again.
  hinted->setText("25");
  hinted->setText("");
  // Lets the field redraw after the two text changes before its pixels are read.
  settle();
  EXPECT_GT(inkInside(*hinted), 20);
}

TEST_F(TextFieldTest, focus_goes_where_the_program_puts_it) {
  auto first = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24});
  auto second = window->add<crv::TextField>(base::IntRect{20, 60, 200, 24});
  show();
  // Focus goes where code puts it, so the typed key must land in the second field and leave the
  // first empty.
  second->SetFocus();
  ASSERT_TRUE(eventually([&] { return second->HasFocus(); }));
  EXPECT_FALSE(first->HasFocus());
  skelby::test::typeText("z");
  ASSERT_TRUE(eventually([&] { return second->Text() == "z"; }));
  EXPECT_EQ(first->Text(), "");
}

// The standard Edit items, with no handler of the program's, act on the
// field with the focus and are enabled as its text allows.
class EditMenuTest : public TextFieldTest {
 protected:
  // Builds an Edit menu whose items have the standard names and no Action, where each name is also
  // the title. The bar that holds it then becomes the application's menu bar.
  void SetUp() override {
    TextFieldTest::SetUp();
    auto edit = crv::MenuItem::create("&Edit", "EditMenu");
    bar->AddMenu(edit);
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
      edit->AddMenu(crv::MenuItem::create(name, name));
    }
    application.setMenuBar(bar);
  }

  // The names of the Edit items that one enabling pass leaves enabled.
  std::vector<std::string> enabledItems() {
    // Enabling is worked out in one pass run here, so the flags read below are current.
    bar->updateEnabling();
    std::vector<std::string> names;
    const auto edit = bar->Child("EditMenu");
    for (int i = 0; i < edit->Count(); ++i) {
      if (edit->Item(i)->Enabled()) names.push_back(edit->Item(i)->Name());
    }
    return names;
  }

  // Runs the named item as if it were picked. The answer tells whether anything handled the
  // command, as the assertions below rely on.
  bool choose(const char* name) { return bar->Child(name)->choose(); }

  // This member is created when the fixture is built, before SetUp adds the Edit menu to it.
  std::shared_ptr<crv::MenuItem> bar = crv::MenuItem::create("", "MainMenuBar");
};

TEST_F(EditMenuTest, copy_and_paste_reach_the_focused_field_and_follow_its_selection) {
  auto from = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24}, "4.5");
  auto to = window->add<crv::TextField>(base::IntRect{20, 60, 200, 24});
  show();
  EXPECT_FALSE(choose("EditCopy")) << "no field has the focus: nothing takes it";

  from->SetFocus();
  ASSERT_TRUE(eventually([&] { return from->HasFocus(); }));
  // Selecting all the text in the focused field makes a selection, which enables Cut, Copy, Clear
  // and Select All.
  ASSERT_TRUE(choose("EditSelectAll"));
  const auto selected = enabledItems();
  for (const char* name : {"EditCut", "EditCopy", "EditClear", "EditSelectAll"}) {
    EXPECT_NE(std::find(selected.begin(), selected.end(), name), selected.end()) << name << " with a selection";
  }
  // Puts "4.5" on the clipboard for the paste into the second field.
  ASSERT_TRUE(choose("EditCopy"));

  to->SetFocus();
  ASSERT_TRUE(eventually([&] { return to->HasFocus(); }));
  // The newly focused field is empty, so Copy is off, while Paste is on because there is copied
  // text.
  const auto empty = enabledItems();
  EXPECT_EQ(std::find(empty.begin(), empty.end(), "EditCopy"), empty.end()) << "nothing selected to copy";
  EXPECT_NE(std::find(empty.begin(), empty.end(), "EditPaste"), empty.end()) << "text to paste";
  ASSERT_TRUE(choose("EditPaste"));
  EXPECT_TRUE(eventually([&] { return to->Text() == "4.5"; })) << to->Text();

  ASSERT_TRUE(choose("EditSelectAll"));
  // Cutting the whole pasted text leaves the field empty.
  ASSERT_TRUE(choose("EditCut"));
  EXPECT_TRUE(eventually([&] { return to->Text().empty(); })) << to->Text();
}

TEST_F(EditMenuTest, a_read_only_field_gives_copy_but_neither_cut_nor_paste) {
  auto fixed = window->add<crv::TextField>(base::IntRect{20, 20, 200, 24}, "fixed");
  // With everything selected, copying is allowed, but cutting and pasting would change the text
  // and must stay disabled.
  fixed->setReadOnly(true);
  show();
  fixed->SetFocus();
  ASSERT_TRUE(eventually([&] { return fixed->HasFocus(); }));
  ASSERT_TRUE(choose("EditSelectAll"));
  const auto enabled = enabledItems();
  EXPECT_NE(std::find(enabled.begin(), enabled.end(), "EditCopy"), enabled.end());
  EXPECT_EQ(std::find(enabled.begin(), enabled.end(), "EditCut"), enabled.end());
  EXPECT_EQ(std::find(enabled.begin(), enabled.end(), "EditPaste"), enabled.end());
}

}  // namespace
