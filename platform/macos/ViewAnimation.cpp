/*
 * Replaces NSAnimationContext's class and instance methods with a stack of groupings kept here. It
 * also gives NSView and NSWindow an `animator` method returning a proxy whose frame, bounds and
 * alpha setters start animations through animationRunner() instead of setting the value at once.
 * beginGrouping pushes a context that inherits duration and timing function from the one below. A
 * proxy setter reads the innermost context and tags its animation with the progress object of
 * every open grouping. endGrouping pops the context and hands its progress and completion handler
 * to the runner.
 */
#include "ViewAnimation.h"

#include "AnimationRunner.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/View.h"

#include <memory>
#include <vector>

namespace macos {

namespace {

// One open grouping: the native context object the program talks to and
// the values it sets on it.
struct Context {
  // The Objective-C object callers hold; the setters and getters below find their context by
  // comparing against it.
  objc::Ref native;
  double duration = 0.25;
  objc::Ref timingFunction;
  objc::Ref completion;
  std::shared_ptr<GroupProgress> group;  // none for the implicit context
};

// Open groupings sit innermost last, above an implicit context that stands when none is open and
// lasts for the whole process.
struct ContextStack {
  Context implicit;
  std::vector<Context> open;

  Context& current() { return open.empty() ? implicit : open.back(); }
  // Searches the open groupings before the implicit one. It returns nullptr for an object of no
  // live context, such as one whose grouping has ended; the setters then do nothing and the
  // getters answer 0 or nil.
  Context* find(id native) {
    for (auto& c : open)
      if (c.native.get() == native) return &c;
    return implicit.native.get() == native ? &implicit : nullptr;
  }
};

// Function-local static: built on first use, so it exists before any of the hooked methods reads
// it.
ContextStack& contexts() {
  static ContextStack stack;
  return stack;
}

objc::Ref newContextObject() {
  return objc::Ref::adopt(objc::allocInit("NSAnimationContext"));
}

// A new grouping starts with the duration and timing function of the context below it but with no
// completion handler. For example, with duration 1.0 set in an outer grouping, an inner one also
// starts at 1.0; with none open it starts at the implicit context's 0.25.
void beginGrouping(id, SEL) {
  ContextStack& stack = contexts();
  const Context& below = stack.current();
  Context opened;
  opened.native = newContextObject();
  opened.duration = below.duration;
  opened.timingFunction = below.timingFunction;
  opened.group = std::make_shared<GroupProgress>();
  stack.open.push_back(std::move(opened));
}

// An end with no open grouping is ignored. The context is moved out before pop_back so its group
// survives; the runner then runs the completion once the group's animations finish.
void endGrouping(id, SEL) {
  ContextStack& stack = contexts();
  if (stack.open.empty()) return;
  Context closed = std::move(stack.open.back());
  stack.open.pop_back();
  closed.group->completion = closed.completion;
  animationRunner().groupEnded(closed.group);
}

id currentContext(id, SEL) {
  ContextStack& stack = contexts();
  // The implicit context's object is made lazily, on the first call.
  if (!stack.implicit.native) stack.implicit.native = newContextObject();
  return stack.current().native.get();
}

void setDuration(id self, SEL, double duration) {
  if (Context* c = contexts().find(self)) c->duration = duration;
}
double duration(id self, SEL) {
  const Context* c = contexts().find(self);
  return c != nullptr ? c->duration : 0.0;
}
void setTimingFunction(id self, SEL, id function) {
  if (Context* c = contexts().find(self)) c->timingFunction = objc::Ref::retain(function);
}
id timingFunction(id self, SEL) {
  const Context* c = contexts().find(self);
  return c != nullptr ? c->timingFunction.get() : nil;
}
void setCompletionHandler(id self, SEL, id handler) {
  if (Context* c = contexts().find(self)) c->completion = objc::Ref::retain(handler);
}
id completionHandler(id self, SEL) {
  const Context* c = contexts().find(self);
  return c != nullptr ? c->completion.get() : nil;
}

// changes: a block taking the context; completion: a block without arguments.
void runAnimationGroup(id cls, SEL, id changes, id completion) {
  // Opened and closed through the same functions as an explicit begin and end, so the completion
  // waits for the animations the changes block starts.
  beginGrouping(cls, nullptr);
  id context = contexts().current().native.get();
  if (changes != nil) {
    struct ChangesBlock {
      void* isa;
      int flags;
      int reserved;
      void (*invoke)(void*, id);
    };
    // Reads the invoke function pointer at its fixed place in the block layout and calls it with
    // the block itself and the grouping's context object, the way a block taking one argument is
    // invoked.
    auto* layout = reinterpret_cast<ChangesBlock*>(changes);
    if (layout->invoke != nullptr) layout->invoke(changes, context);
  }
  // Set after the changes block has run, so it replaces any handler that block put on the context.
  setCompletionHandler(context, nullptr, completion);
  endGrouping(cls, nullptr);
}

// --- the animator proxy ---------------------------------------------------

constexpr const char* kProxyTarget = "target";

// The target is kept as a raw pointer in the proxy's ivar; animator() holds a retain on it for the
// proxy's lifetime.
id proxyTarget(id proxy) { return static_cast<id>(objc::ivarPointer(proxy, kProxyTarget)); }

// Duration and curve come from the innermost context only, but every open grouping's progress is
// passed on, so an outer grouping's completion also waits for animations started in nested ones.
void animateTo(id proxy, AnimatedProperty property, const PropertyValue& to) {
  Context& context = contexts().current();
  std::vector<std::shared_ptr<GroupProgress>> groups;
  for (const auto& c : contexts().open) groups.push_back(c.group);
  animationRunner().animate(proxyTarget(proxy), property, to, context.duration,
                            curveOf(context.timingFunction.get()), std::move(groups));
}

void proxySetFrame(id self, SEL, objc::NSRect frame) {
  animateTo(self, AnimatedProperty::Frame, PropertyValue{objc::fromNative(frame), 0});
}
// Same animation as setFrame:; the display flag is not used.
void proxySetWindowFrame(id self, SEL, objc::NSRect frame, BOOL) {
  animateTo(self, AnimatedProperty::Frame, PropertyValue{objc::fromNative(frame), 0});
}
void proxySetFrameOrigin(id self, SEL, objc::NSPoint origin) {
  // Completes a partial change from the frame the target has now, so setting only the origin keeps
  // the current size.
  base::DoubleRect frame = ns::View(proxyTarget(self)).frame();
  frame.origin = objc::fromNative(origin);
  animateTo(self, AnimatedProperty::Frame, PropertyValue{frame, 0});
}
void proxySetFrameSize(id self, SEL, objc::NSSize size) {
  base::DoubleRect frame = ns::View(proxyTarget(self)).frame();
  frame.size = objc::fromNative(size);
  animateTo(self, AnimatedProperty::Frame, PropertyValue{frame, 0});
}
void proxySetBounds(id self, SEL, objc::NSRect bounds) {
  animateTo(self, AnimatedProperty::Bounds, PropertyValue{objc::fromNative(bounds), 0});
}
void proxySetAlphaValue(id self, SEL, double alpha) {
  // Alpha rides in the value's second field, and its rectangle is left empty.
  animateTo(self, AnimatedProperty::Alpha, PropertyValue{{}, alpha});
}
// The target is a view or a window: both answer these three alike.
objc::NSRect proxyFrame(id self, SEL) { return objc::toNative(ns::View(proxyTarget(self)).frame()); }
objc::NSRect proxyBounds(id self, SEL) { return objc::toNative(ns::View(proxyTarget(self)).bounds()); }
double proxyAlphaValue(id self, SEL) { return ns::View(proxyTarget(self)).alphaValue(); }
// Any selector the proxy does not implement goes straight to the target, so other messages take
// effect at once, unanimated.
id proxyForwardingTarget(id self, SEL, SEL) { return proxyTarget(self); }

// Releases the target before clearing the ivar, then runs NSObject's dealloc through super to free
// the proxy itself.
void proxyDealloc(id self, SEL) {
  objc::Ref::adopt(proxyTarget(self)).reset();  // the retain animator() took
  objc::setIvarPointer(self, kProxyTarget, nullptr);
  objc::sendSuper<void>(self, objc::classNamed("NSObject"), objc::sel("dealloc"));
}

Class proxyClass() {
  // Built once, on the first call; installViewAnimation calls this early so the class is
  // registered before any animator call.
  static const Class cls =
      objc::ClassBuilder("MacAnimatorProxy", "NSObject")
          .pointerIvar(kProxyTarget)
          .method("setFrame:", &proxySetFrame)
          .method("setFrame:display:", &proxySetWindowFrame)
          .method("setFrameOrigin:", &proxySetFrameOrigin)
          .method("setFrameSize:", &proxySetFrameSize)
          .method("setBounds:", &proxySetBounds)
          .method("setAlphaValue:", &proxySetAlphaValue)
          .method("frame", &proxyFrame)
          .method("bounds", &proxyBounds)
          .method("alphaValue", &proxyAlphaValue)
          .method("forwardingTargetForSelector:", &proxyForwardingTarget)
          .method("dealloc", &proxyDealloc)
          .build();
  return cls;
}

id animator(id self, SEL) {
  objc::Ref proxy = objc::Ref::adopt(objc::allocInit(proxyClass()));
  // The proxy takes its own retain of the target, which proxyDealloc releases.
  objc::setIvarPointer(proxy.get(), kProxyTarget, objc::Ref::retain(self).release());
  // Autoreleased like a getter's result, so a caller can send a setter to it straight away without
  // releasing it.
  return proxy.autorelease();
}

template <typename Fn>
void replaceClassMethod(Class cls, const char* selector, Fn* function) {
  // object_getClass on a class yields its metaclass, so the function lands as a class method such
  // as +beginGrouping.
  objc::addOrReplaceMethod(object_getClass(reinterpret_cast<id>(cls)), selector, function);
}

}  // namespace

void installViewAnimation() {
  // The lambda runs only on the first call; later calls return at once.
  static const bool installed = [] {
    installTimingFunctionClass();
    Class context = objc::classNamed("NSAnimationContext");
    replaceClassMethod(context, "beginGrouping", &beginGrouping);
    replaceClassMethod(context, "endGrouping", &endGrouping);
    replaceClassMethod(context, "currentContext", &currentContext);
    replaceClassMethod(context, "runAnimationGroup:completionHandler:", &runAnimationGroup);
    objc::addOrReplaceMethod(context, "setDuration:", &setDuration);
    objc::addOrReplaceMethod(context, "duration", &duration);
    objc::addOrReplaceMethod(context, "setTimingFunction:", &setTimingFunction);
    objc::addOrReplaceMethod(context, "timingFunction", &timingFunction);
    objc::addOrReplaceMethod(context, "setCompletionHandler:", &setCompletionHandler);
    objc::addOrReplaceMethod(context, "completionHandler", &completionHandler);
    for (const char* name : {"NSView", "NSWindow"}) {
      objc::addOrReplaceMethod(objc::classNamed(name), "animator", &animator);
    }
    // Registers the proxy class now rather than on the first animator call.
    proxyClass();
    return true;
  }();
  (void)installed;
}

void removeViewAnimations(id target) { animationRunner().remove(target); }

std::size_t runningViewAnimationCount() { return animationRunner().runningCount(); }

void setViewAnimationFailureHandler(std::function<void(std::exception_ptr)> handler) {
  animationRunner().setFailureHandler(std::move(handler));
}

}  // namespace macos
