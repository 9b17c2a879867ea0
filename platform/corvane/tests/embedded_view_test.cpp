// The place of another program's view embedded in a window hands that view
// every key typed in the window that the window does not take, as typed and
// in order: however many wait at once (GNUstep reads every waiting event
// before it handles any), and those typed before the view could take them,
// which wait for it.
#include "ControlWindow.h"
#include "XWindows.h"

#include "corvane/EmbeddedView.h"
#include "macos/NativeXWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace {

using corvane_test::ControlWindow;

// A window of the test's own inside the window, standing for the embedded
// view: the keys handed on to it arrive on the test's connection.
class EmbeddedWindow {
 public:
  explicit EmbeddedWindow(id nsWindow) : display_(skelby::test::openTestDisplay()) {
    Display* x = display_.get();
    window_ = XCreateSimpleWindow(x, macos::nativeXWindowOf(nsWindow).window, 0, 0, 100, 50, 0, 0, 0);
    XMapWindow(x, window_);
    XSync(x, False);
  }
  EmbeddedWindow(const EmbeddedWindow&) = delete;
  EmbeddedWindow& operator=(const EmbeddedWindow&) = delete;
  ~EmbeddedWindow() {
    XDestroyWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }

  unsigned long xWindow() const { return window_; }

  // What the key presses handed on so far spell.
  const std::string& typed() {
    XEvent event{};
    while (XCheckTypedWindowEvent(display_.get(), window_, KeyPress, &event)) {
      char text[8] = {};
      const int length = XLookupString(&event.xkey, text, sizeof text, nullptr, nullptr);
      typed_.append(text, static_cast<std::size_t>(length));
    }
    return typed_;
  }

 private:
  skelby::test::DisplayPointer display_;
  unsigned long window_ = 0;
  std::string typed_;
};

class EmbeddedViewTest : public ControlWindow {
 protected:
  void SetUp() override {
    ControlWindow::SetUp();
    place = window->add<crv::EmbeddedView>(base::IntRect{0, 0, 300, 200});
    place->KeyDown = [this](const std::string&) {
      ++keysDown;
      return false;
    };
    show();
    place->SetFocus();
    embedded = std::make_unique<EmbeddedWindow>(window->native());
  }

  std::shared_ptr<crv::EmbeddedView> place;
  std::unique_ptr<EmbeddedWindow> embedded;
  int keysDown = 0;
};

// 250 characters wait at once (typed while the loop does not run): every one
// reaches the view, in order; only the last 32 did.
TEST_F(EmbeddedViewTest, a_burst_of_keys_waiting_at_once_reaches_the_view_whole_and_in_order) {
  place->setEmbedded(embedded->xWindow());
  std::string text;
  for (int i = 0; text.size() < 250; ++i) text += "abcdefghijklmnopqrstuvwxyz0123456789.,-"[i % 39];
  skelby::test::typeTextAtOnce(text);
  EXPECT_TRUE(eventually([&] { return embedded->typed().size() >= text.size(); })) << embedded->typed();
  EXPECT_EQ(embedded->typed(), text);
}

// Keys typed before the view can take them wait, as many as the window
// allows; they reach the view in order once handed on, before those typed
// after.
TEST_F(EmbeddedViewTest, keys_typed_before_the_view_can_take_them_wait_for_it_up_to_the_limit) {
  struct Case {
    const char* name;
    std::size_t most;     // key events held: a press and a release a letter
    const char* waiting;  // typed before the view can take them
    const char* reached;  // of those
  };
  for (const Case& c : {Case{"all held", 64, "hello", "hello"}, Case{"held up to the limit", 4, "hello", "he"}}) {
    SCOPED_TRACE(c.name);
    keysDown = 0;
    place->holdKeys(c.most);
    skelby::test::typeText(c.waiting);
    ASSERT_TRUE(eventually([&] { return keysDown == static_cast<int>(std::string(c.waiting).size()); }));
    place->setEmbedded(embedded->xWindow());
    place->passOnHeldKeys();
    skelby::test::typeText("!");
    const std::string expected = std::string(c.reached) + "!";
    EXPECT_TRUE(eventually([&] { return embedded->typed() == expected; })) << embedded->typed();
    place->setEmbedded(0);
    embedded = std::make_unique<EmbeddedWindow>(window->native());
  }
}

}  // namespace
