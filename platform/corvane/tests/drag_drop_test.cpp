// Drag and drop between controls, with real mouse drags: a control that
// accepts a kind of drop hears the drag enter, leave and drop with what it
// carries; a DragEnter that answers true refuses the drag; files count only
// when their type is accepted.
#include "ControlWindow.h"

#include "corvane/Canvas.h"
#include "corvane/DragItem.h"
#include "corvane/Timer.h"

#include <cstdlib>

#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;

// Fixture with a source canvas that starts one drag and a target canvas that records, in `seen`,
// each enter, exit and drop it hears, with the dragged text or file.
class DragDropTest : public ControlWindow {
 protected:
  void SetUp() override {
    ControlWindow::SetUp();
    source = window->add<crv::Canvas>(base::IntRect{20, 20, 80, 80});
    target = window->add<crv::Canvas>(base::IntRect{250, 20, 120, 120});
    // Answering true takes the press, so the motion that follows reaches MouseDrag.
    source->MouseDown = [](int, int) { return true; };
    source->MouseDrag = [this](int, int) {
      // Every motion event of the drag calls this, so `dragged` lets only the first start one; a
      // case that drags again must reset it.
      if (dragged) return;
      dragged = true;
      // The item covers the whole 80 by 80 source; `fill` picks what it carries, text by default.
      crv::DragItem item(*source, 0, 0, 80, 80);
      fill(item);
      dropped = item.Drag();
    };
    target->DragEnter = [this](crv::DragItem& item, int) {
      seen.push_back("enter " + item.Text() + item.FolderItem());
      // `refuse` set to true turns the drag away at entry, so no drop follows.
      return refuse;
    };
    target->DragExit = [this](crv::DragItem&, int) { seen.push_back("exit"); };
    target->DropObject = [this](crv::DragItem& item, int) { seen.push_back("drop " + item.Text() + item.FolderItem()); };
  }

  // Drags from the source's middle by dx, dy.
  void dragBy(int dx, int dy) {
    // The window must be on screen before the pointer can press on the source.
    show();
    skelby::test::dragBy(screenX(*source, 40), screenY(*source, 40), dx, dy, 8);
    ASSERT_TRUE(eventually([&] { return dragged; }));
    settle();
  }
  // Distance across from the source's middle (40 of its 80) to the target's middle (60 of its
  // 120); e.g. with the target's left at 250 and the source's at 20, the result is 310 - 60 = 250.
  int toTarget() const { return screenX(*target, 60) - screenX(*source, 40); }

  // Cases replace this before dragging to change what the item carries.
  std::function<void(crv::DragItem&)> fill = [](crv::DragItem& item) { item.setText("notch"); };
  std::shared_ptr<crv::Canvas> source, target;
  std::vector<std::string> seen;
  bool refuse = false, dragged = false, dropped = false;
};

TEST_F(DragDropTest, a_dropped_text_reaches_the_control_that_accepts_it) {
  target->AcceptTextDrop();
  dragBy(toTarget(), 20);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter notch", "drop notch"}));
  EXPECT_TRUE(dropped);
}

TEST_F(DragDropTest, a_drag_enter_that_answers_true_refuses_the_drag) {
  target->AcceptTextDrop();
  refuse = true;
  dragBy(toTarget(), 20);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter notch"}));
  EXPECT_FALSE(dropped);
}

TEST_F(DragDropTest, leaving_the_control_raises_drag_exit_and_drops_nothing) {
  target->AcceptTextDrop();
  show();
  // The hand drags onto the target and, once the target has felt it, on
  // below it, and lets go there; a timer plays the second half while the
  // drag runs.
  crv::Timer hand;
  hand.Action = [&] {
    // Nothing happens until the target has heard the drag enter; the timer then turns itself off
    // so the release is sent only once.
    if (seen.empty()) return;
    hand.setRunMode(crv::Timer::Mode::Off);
    // Both points, 160 and 200 down the target, lie below its 120 of height, so the button goes up
    // outside it.
    const std::string away = "xdotool mousemove " + std::to_string(screenX(*target, 60)) + " " +
                             std::to_string(screenY(*target, 160)) + " sleep 0.1 mousemove " +
                             std::to_string(screenX(*target, 60)) + " " + std::to_string(screenY(*target, 200)) +
                             " sleep 0.2 mouseup 1";
    ASSERT_EQ(std::system(away.c_str()), 0);
  };
  hand.setPeriod(100);
  hand.setRunMode(crv::Timer::Mode::Multiple);
  skelby::test::pointerTo(screenX(*source, 40), screenY(*source, 40));
  const int steps = 8, fromX = screenX(*source, 40), fromY = screenY(*source, 40);
  const int toX = screenX(*target, 60), toY = screenY(*target, 60);
  std::string press = "xdotool mousedown 1";
  // Eight even steps from source to target, so the eighth lands exactly on the target; e.g. from x
  // 60 to 310, step 4 is 60 + 250 * 4 / 8 = 185. There is no mouseup: the timer releases the
  // button.
  for (int i = 1; i <= steps; ++i) {
    press += " sleep 0.05 mousemove " + std::to_string(fromX + (toX - fromX) * i / steps) + " " +
             std::to_string(fromY + (toY - fromY) * i / steps);
  }
  ASSERT_EQ(std::system(press.c_str()), 0);
  // Two entries mean the target heard both the enter and the exit.
  ASSERT_TRUE(eventually([&] { return dragged && seen.size() >= 2; }));
  settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter notch", "exit"}));
  EXPECT_FALSE(dropped);
}

TEST_F(DragDropTest, a_control_hears_only_the_kinds_it_accepts) {
  const struct {
    const char* accepted;
    std::vector<std::string> seen;
  } cases[] = {
      {"public.png", {"enter /tmp/notch.png", "drop /tmp/notch.png"}},
      {".PNG", {"enter /tmp/notch.png", "drop /tmp/notch.png"}},
      {"????", {"enter /tmp/notch.png", "drop /tmp/notch.png"}},
      {"txt", {}},
  };
  fill = [](crv::DragItem& item) { item.setFolderItems({"/tmp/notch.png"}); };
  for (const auto& c : cases) {
    // Each case gets a new canvas in the target's place with the hidden target's handlers, so only
    // this case's accepted kind applies.
    auto accepting = window->add<crv::Canvas>(base::IntRect{250, 20, 120, 120});
    target->setVisible(false);
    accepting->AcceptFileDrop(c.accepted);
    accepting->DragEnter = target->DragEnter;
    accepting->DropObject = target->DropObject;
    seen.clear();
    // Clears the guard so this case's drag can start.
    dragged = false;
    dragBy(toTarget(), 20);
    EXPECT_EQ(seen, c.seen) << c.accepted;
    window->removeControl(*accepting);
  }
}

}  // namespace
