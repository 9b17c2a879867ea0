#include "ViewTree.h"

#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

namespace crv {

void sendToViewTree(id view, const char* selector) {
  if (view == nil) return;
  const ns::View tree(view);
  if (tree.respondsTo(selector)) tree.perform(objc::sel(selector));
  for (id subview : tree.subviews()) sendToViewTree(subview, selector);
}

void sendToEveryWindowsViews(const char* selector) {
  objc::AutoreleasePool pool;
  // A copy: a view's answer may open or close a window.
  const objc::Ref windows = ns::Application::shared().windows().copy();
  for (id window : ns::Array(windows.get())) sendToViewTree(ns::Window(window).contentView().get(), selector);
}

}  // namespace crv
