#include "ExtensionTestSupport.h"

#include "RunLoopUntil.h"

#include <chrono>

#include <objc/runtime.h>

namespace bridge::test {

crv::Application& startedApplication() {
  static crv::Application* app = [] {
    auto* made = new crv::Application();  // lives for the test process
    made->start();
    return made;
  }();
  return *app;
}

std::shared_ptr<crv::Window> shownWindow(const base::IntRect& bounds, const std::string& title) {
  startedApplication();
  crv::Window::Options options;
  options.bounds = bounds;
  options.title = title;
  auto window = crv::makeWindow<crv::Window>(options);
  window->Show();
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  return std::shared_ptr<crv::Window>(window.get(), [window](crv::Window*) mutable {
    if (!window->IsClosed()) window->Close();
  });
}

std::string typesOf(Class cls, const char* selector) {
  Method method = class_getInstanceMethod(cls, sel_registerName(selector));
  if (method == nullptr) return {};
  std::string types;
  for (const char* c = method_getTypeEncoding(method); *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') types += *c;
  }
  return types;
}

}  // namespace bridge::test
