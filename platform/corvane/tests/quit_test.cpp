// A request to quit is acted on whatever holds the loop: open alerts, alerts
// opened from inside alerts, and an open menu all end, and run() returns.
#include "corvane/ApplicationObject.h"
#include "corvane/MenuItem.h"
#include "corvane/MessageDialog.h"
#include "corvane/Screens.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/RunLoop.h"
#include "RunLoopUntil.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Result = crv::MessageDialog::Result;

// A quit that is not acted on leaves the loop waiting for a user forever:
// the process is ended instead, which fails the test.
class corvane_quit : public ::testing::Test {
 protected:
  void SetUp() override { alarm(20); }
  void TearDown() override { alarm(0); }
};

enum class Request { QuitCall, Terminate, Interrupt };

// Signals come to the process, as a desktop or a terminal sends them (a
// thread of its own takes them; raise() would aim at this thread alone).
void signalProcess(int number) { kill(getpid(), number); }

void ask(crv::Application& app, Request request) {
  switch (request) {
    case Request::QuitCall: app.Quit(); break;
    case Request::Terminate: signalProcess(SIGTERM); break;
    case Request::Interrupt: signalProcess(SIGINT); break;
  }
}

TEST_F(corvane_quit, request_ends_every_open_alert_and_the_loop) {
  crv::Application app;
  int quitDialogs = 0;
  // Asked whether it may quit, the application shows an alert: nobody
  // answers it, so it must not wait.
  app.CancelClose = [&] {
    crv::MessageDialog question;
    question.Message = "Quit now?";
    if (question.ShowModal() == Result::Cancel) ++quitDialogs;
    return false;
  };
  struct Case {
    const char* name;
    int depth;  // alerts opened, each from inside the one before
    Request request;
  };
  const Case cases[] = {
      {"one alert, Quit", 1, Request::QuitCall},
      {"alerts in alerts, Quit", 3, Request::QuitCall},
      {"one alert, SIGTERM", 1, Request::Terminate},
      {"alerts in alerts, SIGINT", 3, Request::Interrupt},
  };
  for (const Case& c : cases) {
    std::vector<Result> results;
    std::function<void(int)> open = [&](int level) {
      crv::MessageDialog dialog;
      dialog.Message = "Alert " + std::to_string(level);
      if (level < c.depth) {
        skelby::test::nativeLater(0.02, [&open, level] { open(level + 1); });
      } else {
        skelby::test::nativeLater(0.02, [&app, &c] { ask(app, c.request); });
      }
      results.push_back(dialog.ShowModal());
    };
    skelby::test::nativeLater(0.001, [&open] { open(1); });
    EXPECT_EQ(app.run(), 0) << c.name;
    EXPECT_EQ(results, std::vector<Result>(static_cast<std::size_t>(c.depth), Result::Cancel)) << c.name;
  }
  EXPECT_EQ(quitDialogs, 4);
}

// The point of the screen (top-left X coordinates) at the middle of a menu
// view's item.
base::DoublePoint itemOnScreen(ns::MenuView menuView, long index) {
  const base::DoubleRect item = menuView.rectOfItemAt(index);
  const base::DoublePoint inView{item.x() + item.width() / 2, item.y() + item.height() / 2};
  const base::DoublePoint inWindow = menuView.convertPointToView(inView, nil);
  const base::DoublePoint onScreen = ns::Window(menuView.window()).convertBaseToScreen(inWindow);
  return {onScreen.x, crv::rootHeight() - onScreen.y};
}

void movePointer(base::DoublePoint to) {
  const std::string command =
      "xdotool mousemove " + std::to_string(int(to.x)) + " " + std::to_string(int(to.y)) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(corvane_quit, request_ends_an_open_menu_without_running_its_highlighted_item) {
  crv::Application app;
  auto bar = crv::MenuItem::create("", "MainMenuBar");
  auto file = crv::MenuItem::create("&File", "FileMenu");
  bar->AddMenu(file);
  auto close = crv::MenuItem::create("Close", "FileClose");
  file->AddMenu(close);
  int chosen = 0;
  close->Action = [&] {
    ++chosen;
    return true;
  };
  app.setMenuBar(bar);
  app.start();
  long highlightedWhenAsked = -1;
  bool trackingWhenAsked = false;
  // A press on the bar's File title, as a click delivers it: the menu then
  // tracks the pointer in a loop of its own until a button is released.
  skelby::test::nativeLater(0.001, [&] {
    const ns::Menu mainMenu(ns::Application::shared().mainMenu());
    const ns::MenuView barView = mainMenu.menuRepresentation();
    const long fileIndex = mainMenu.numberOfItems() - 1;
    const base::DoublePoint title = itemOnScreen(barView, fileIndex);
    movePointer(title);
    const base::DoublePoint inWindow = barView.convertPointToView(barView.rectOfItemAt(fileIndex).origin, nil);
    const ns::Event press = ns::Event::mouse(ns::EventTypeLeftMouseDown, {inWindow.x + 2, inWindow.y + 2},
                                             ns::Window(barView.window()).windowNumber());
    // Once the File menu is open, the pointer rests on Close ...
    skelby::test::nativeLater(0.3, [&, mainMenu, fileIndex] {
      const ns::MenuView fileView = mainMenu.itemAt(fileIndex).submenu().menuRepresentation();
      const base::DoublePoint closeItem = itemOnScreen(fileView, 0);
      movePointer(closeItem);
      // ... and the request comes while it is highlighted.
      skelby::test::nativeLater(0.5, [&, fileView] {
        highlightedWhenAsked = fileView.highlightedItemIndex();
        trackingWhenAsked = ns::RunLoop::current().currentMode() == ns::kEventTrackingRunLoopMode;
        signalProcess(SIGTERM);
      });
    });
    barView.mouseDown(press.get());
  });
  EXPECT_EQ(app.run(), 0);
  EXPECT_TRUE(trackingWhenAsked) << "the menu was open when the request came";
  EXPECT_EQ(highlightedWhenAsked, 0) << "Close was highlighted then";
  EXPECT_EQ(chosen, 0);
}

}  // namespace
