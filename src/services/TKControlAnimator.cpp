/*
 * The constructor opens a platform animation grouping when animation is in use, then applies the
 * shared default curve and duration. registerView retains each view and records its start values.
 * The destructor is the commit: it reads each view's end values, puts the start values back and
 * queues an AnimationGroup of the changed views. A 1 ms one-shot timer starts the queued groups,
 * each in its own grouping whose completion block finds the group by serial and runs its handler.
 * All transactions share one static state, which the DebugLines and Defaults scopes change and
 * then restore.
 */
#include "TKControlAnimator.h"

#include "MainLoopTimer.h"
#include "NativeAnimation.h"

#include "corvane/Exceptions.h"
#include "corvane/Keyboard.h"
#include "kit/LaunchSetup.h"
#include "macos/ViewAnimation.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/View.h"

#include <chrono>
#include <utility>
#include <vector>

namespace services {

namespace {

struct SharedState {
  // What every transaction shares; only the scopes of the class change it.
  bool debugAnimations = false;
  std::string defaultTimingFunction;  // "default" from the first transaction on
  double defaultAnimationDuration = 0.3;
  std::weak_ptr<TKControlAnimator> current;
  AnimationGroupQueue groups;
  // The retains taken from each committed transaction, kept under its group's serial until
  // startGroup has issued the animator calls, so no view goes away while its group waits.
  std::map<std::uint64_t, std::vector<objc::Ref>> retainedViews;  // by group serial
  std::unique_ptr<LoopTimer> startTimer;
};

SharedState& shared() {
  static SharedState state;
  return state;
}

ns::AnimationContext currentContext() { return ns::AnimationContext::current(); }

// For example, 2,500,000 microseconds gives 2.5 × 60 = 150 ticks.
std::int64_t tickCount() {
  using namespace std::chrono;
  // Ticks are sixtieths of a second on the main loop's clock.
  return static_cast<std::int64_t>(mainLoopMicroseconds() * 60.0 / 1'000'000.0);
}

// Runs from the platform's completion block; complete returns nothing for a serial it does not
// hold, so a repeated or unknown serial does nothing.
void animationCallBack(std::uint64_t serial) {
  auto group = shared().groups.complete(serial);
  if (!group) return;
  if (shared().debugAnimations) systemLog("TKControlAnimator.ended \"" + group->identifier + "\".");
  if (group->completionHandler) group->completionHandler();
}

void startGroup(const AnimationGroup& group) {
  objc::AutoreleasePool pool;
  ns::AnimationContext::beginGrouping();
  const ns::AnimationContext context = currentContext();
  context.setDuration(group.duration);
  const std::uint64_t serial = group.serial;
  // The block captures only the serial and not the group, and looks the group up again when it
  // runs.
  objc::Ref block = macos::makeCompletionBlock([serial] { animationCallBack(serial); });
  context.setCompletionHandler(block.get());
  context.setTimingFunction(timingFunctionNamed(group.timingFunction));
  for (const auto& [handle, settings] : group.items) {
    const ns::View view(objc::objectOf(handle));
    // Earlier animations on the view are removed first, so the new one starts from the restored
    // state.
    macos::removeViewAnimations(view.get());
    // Changes made through the animator proxy inside this grouping animate with the context's
    // duration, curve and completion handler.
    const ns::View proxy = view.animator();
    if (settings.changedFlags & kAnimateFrame) proxy.setFrame(settings.targetFrame);
    if (settings.changedFlags & kAnimateAlpha) proxy.setAlphaValue(settings.targetAlpha);
    if (settings.changedFlags & kAnimateBounds) proxy.setBounds(settings.targetBounds);
  }
  shared().retainedViews.erase(serial);  // the calls are issued: the views go
  if (shared().debugAnimations) {
    systemLog("TKControlAnimator.start \"" + group.identifier + "\" " + group.timingFunction + " " +
              std::to_string(group.items.size()) + " items");
  }
  ns::AnimationContext::endGrouping();
}

void timerFired() {
  // startQueued hands each queued group to startGroup.
  shared().groups.startQueued(startGroup);
}

void armStart() {
  SharedState& state = shared();
  if (!state.startTimer) state.startTimer = mainLoopTimers()(timerFired);
  // Several commits before the timer fires share one start pass.
  if (!state.startTimer->armed()) state.startTimer->start(std::chrono::milliseconds(1), TimerRuns::Once);
}

}  // namespace

TKControlAnimator::TKControlAnimator(std::string name) {
  useViewAnimation();
  // With animation off, no grouping is opened and the destructor neither restores nor queues
  // anything, so the setters' changes simply stand.
  if (Pelkit::animationUse()) {
    ns::AnimationContext::beginGrouping();
    mcreatedGroup = true;
  }
  SharedState& state = shared();
  if (state.defaultTimingFunction.empty()) state.defaultTimingFunction = "default";
  setTimingFunction(state.defaultTimingFunction);
  setDuration(state.defaultAnimationDuration);
  identifier = std::move(name);
}

void TKControlAnimator::setDuration(double seconds) {
  // For example, with Option held, 0.3 seconds becomes 3 seconds. A non-positive duration is
  // stored but is not passed to the context.
  mduration = crv::Keyboard::AsyncOptionKey() ? seconds * 10.0 : seconds;
  if (mduration > 0) currentContext().setDuration(mduration);
}

void TKControlAnimator::setTimingFunction(const std::string& name) {
  mtimingFunction = name;
  objc::AutoreleasePool pool;
  currentContext().setTimingFunction(timingFunctionNamed(name));
}

void TKControlAnimator::registerView(objc::Handle view, std::int64_t flags) {
  if (view == 0) return;
  // hasRegistry_ turns false only at the commit, so registering with a committed transaction
  // throws; debugInfo tells how that transaction was obtained.
  if (!hasRegistry_) throw crv::NilObjectException("LocalRegistry is NIL: " + debugInfo);
  const ns::View native(objc::objectOf(view));
  NSAnimateSettings settings;
  settings.originalFrame = native.frame();
  settings.originalAlpha = native.alphaValue();
  settings.originalBounds = native.bounds();
  // Only the low eight bits are kept; e.g. 0x103 becomes 3, which is frame and alpha.
  settings.changedFlags = static_cast<std::uint8_t>(flags & 0xFF);
  auto found = localRegistry.find(view);
  if (found == localRegistry.end()) {
    // The first registration of a handle retains the view; a repeat registration only refreshes
    // the recorded start, so the handle keeps one retain.
    localRegistry.emplace(view, Registered{objc::Ref::retain(native.get()), settings});
  } else {
    found->second.settings = settings;
  }
}

void TKControlAnimator::registerControl(const crv::Control* control, std::int64_t flags) {
  if (control == nullptr) return;
  registerView(control->Handle(), flags);
}

TKControlAnimator::~TKControlAnimator() {
  try {
    // Closes the constructor's grouping before the views are read and reset.
    if (mcreatedGroup) ns::AnimationContext::endGrouping();
    SharedState& state = shared();
    if (Pelkit::animationUse() && !localRegistry.empty()) {
      AnimationGroup group;
      std::vector<objc::Ref> keep;
      for (auto& [handle, entry] : localRegistry) {
        const ns::View view(entry.view.get());
        NSAnimateSettings& s = entry.settings;
        s.targetFrame = view.frame();
        s.targetAlpha = view.alphaValue();
        s.targetBounds = view.bounds();
        // The flags as settleFlags leaves them decide what is reset, queued and kept.
        settleFlags(s);
        // Back to the recorded state until the group starts.
        if (s.changedFlags & kAnimateFrame) view.setFrame(s.originalFrame);
        if (s.changedFlags & kAnimateAlpha) view.setAlphaValue(s.originalAlpha);
        if (s.changedFlags & kAnimateBounds) view.setBounds(s.originalBounds);
        // A view with no flag left is neither queued nor kept, and loses its retain at the clear
        // below.
        if (s.changedFlags != 0) {
          group.items.emplace_back(handle, s);
          keep.push_back(entry.view);
        }
      }
      // The name plus the commit time in ticks, as shown in the debug lines.
      group.identifier = groupIdentifier(identifier, tickCount());
      if (group.items.empty()) {
        if (state.debugAnimations) {
          systemLog("TKControlAnimator.skip \"" + group.identifier + "\" animation as no items changed");
        }
      } else {
        group.duration = mduration;
        group.timingFunction = mtimingFunction;
        group.completionHandler = completionHandler;
        const auto serial = state.groups.queue(std::move(group));
        // The retains move into the shared state under the serial and are released when startGroup
        // has run for it.
        state.retainedViews[serial] = std::move(keep);
        armStart();
      }
    }
    localRegistry.clear();  // gives back every view not kept by a group
    hasRegistry_ = false;
  } catch (...) {
    // Nothing escapes the destructor; every failure goes to reportUnhandled.
    reportUnhandled(std::current_exception());
  }
}

std::shared_ptr<TKControlAnimator> TKControlAnimator::currentAnimator() {
  SharedState& state = shared();
  // A transaction is shared only while it is alive and not yet committed. Because the state holds
  // it weakly, it commits when the last caller lets go, and the next call makes a fresh one.
  if (auto live = state.current.lock(); live && live->hasRegistry_) {
    live->debugInfo = "sharedFromCurrentAnimator";
    return live;
  }
  auto created = std::make_shared<TKControlAnimator>("TKControlAnimator.currentAnimator.Get");
  state.current = created;
  created->debugInfo = "createdFromCurrentAnimator";
  return created;
}

bool TKControlAnimator::debugAnimations() { return shared().debugAnimations; }
const std::string& TKControlAnimator::defaultTimingFunction() { return shared().defaultTimingFunction; }
double TKControlAnimator::defaultAnimationDuration() { return shared().defaultAnimationDuration; }

// exchange keeps the previous value and turns the lines on, so nested scopes restore in reverse
// order.
TKControlAnimator::DebugLines::DebugLines() : kept_(std::exchange(shared().debugAnimations, true)) {}

TKControlAnimator::DebugLines::~DebugLines() { shared().debugAnimations = kept_; }

// The constructor reads these shared values, so only transactions created while the scope lives
// start with them.
TKControlAnimator::Defaults::Defaults(std::string timingFunction, double duration)
    : keptTimingFunction_(std::exchange(shared().defaultTimingFunction, std::move(timingFunction))),
      keptDuration_(std::exchange(shared().defaultAnimationDuration, duration)) {}

TKControlAnimator::Defaults::~Defaults() {
  shared().defaultTimingFunction = std::move(keptTimingFunction_);
  shared().defaultAnimationDuration = keptDuration_;
}

std::size_t TKControlAnimator::queuedGroupCount() { return shared().groups.queuedCount(); }
std::size_t TKControlAnimator::runningGroupCount() { return shared().groups.runningCount(); }

}  // namespace services
