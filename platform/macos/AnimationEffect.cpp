#include "AnimationEffect.h"

#include "NativeBlocks.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/Color.h"
#include "objc/ns/Window.h"

namespace macos {

namespace {

// Above the menu bar and the program's own windows, as a transient effect.
constexpr objc::NSInteger kPoofLevel = 101;  // NSPopUpMenuWindowLevel

}  // namespace

void showPoofAt(const ns::View& view, const base::DoublePoint& point) {
  const ns::Window window(view.window());
  if (!window) return;
  const base::DoublePoint onScreen = window.convertPointToScreen(view.convertPointToView(point, nil));
  const double half = kPoofSize / 2;
  objc::Ref puff = ns::Window::make({onScreen.x - half, onScreen.y - half, kPoofSize, kPoofSize},
                                    ns::WindowStyleMaskBorderless);
  const ns::Window shown(puff.get());
  shown.setIgnoresMouseEvents(true);
  shown.setHasShadow(false);
  shown.setLevel(kPoofLevel);
  shown.setBackgroundColor(ns::Color::calibratedRGB({0.55, 0.55, 0.55, 0.9}).get());
  shown.orderFront();

  // The grouping's completion closes the window and lets go of it.
  ns::AnimationContext::beginGrouping();
  ns::AnimationContext::current().setDuration(kPoofDuration);
  objc::Ref done = makeCompletionBlock([puff] { ns::Window(puff.get()).close(); });
  ns::AnimationContext::current().setCompletionHandler(done.get());
  // The animating proxy takes setFrame: for windows as for views.
  ns::View(shown.animator().get()).setFrame({onScreen.x, onScreen.y, 1, 1});
  shown.animator().setAlphaValue(0);
  ns::AnimationContext::endGrouping();
}

}  // namespace macos
