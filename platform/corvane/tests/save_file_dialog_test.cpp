// The save dialog offers the name it was given, the first time it opens and
// after a choice of another name: the user saves under it with Return.
#include "corvane/ApplicationObject.h"
#include "corvane/SaveFileDialog.h"
#include "objc/ns/Application.h"
#include "objc/ns/SavePanel.h"

#include "IsolatedSettings.h"
#include "RunLoopUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Once the dialog is up: writes down its name field, then chooses the file
// `typed` (or cancels when it is empty) as the user would with OK.
void answerWhenUp(std::vector<std::string>& offered, std::string typed) {
  skelby::test::nativeLater(0.02, [&offered, typed] {
    const ns::Application app = ns::Application::shared();
    id panel = app.modalWindow();
    if (panel == nil) return answerWhenUp(offered, typed);
    const ns::SavePanel save(panel);
    offered.push_back(save.nameFieldStringValue());
    if (typed.empty()) {
      save.cancel();
    } else {
      save.setNameFieldStringValue(typed);
      save.ok();
    }
  });
}

}  // namespace

TEST(corvane_save_file_dialog, offers_the_suggested_name_every_time) {
  crv::Application app;
  app.start();
  const std::filesystem::path folder = skelby::test::testRoot();
  std::vector<std::string> offered;
  crv::SaveFileDialog dialog;
  dialog.SuggestedFileName = "Skelby-2.0.deb";
  dialog.Filter = "deb";

  answerWhenUp(offered, (folder / "Other.deb").string());
  EXPECT_EQ(dialog.ShowModal(), folder / "Other.deb");
  answerWhenUp(offered, "");
  EXPECT_EQ(dialog.ShowModal(), std::nullopt);
  EXPECT_EQ(offered, (std::vector<std::string>{"Skelby-2.0.deb", "Skelby-2.0.deb"}));
}
