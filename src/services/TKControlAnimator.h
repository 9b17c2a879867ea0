#pragma once
// A scope-bound transaction that turns direct changes of native views into
// animations. Register each view before changing it, change it through its
// ordinary setters (frame, alpha value, bounds), and let go of the
// transaction: when its last holder releases it, it puts every changed view
// back to its recorded state and queues one animation group that carries the
// views to their new state. A 1 ms one-shot main-loop timer starts the queued
// groups; each group's completion handler runs when that group has finished.
// With the application's animation switch off, the changes simply stand.

#include "AnimationGroups.h"

#include "corvane/ControlObject.h"
#include "objc/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace services {

class TKControlAnimator {
 public:
  using completionHandlerDelegate = std::function<void()>;

  explicit TKControlAnimator(std::string identifier);
  TKControlAnimator(const TKControlAnimator&) = delete;
  TKControlAnimator& operator=(const TKControlAnimator&) = delete;
  // The commit.
  ~TKControlAnimator();

  // Records a view's frame, alpha value and bounds as its start. `flags`
  // (low 8 bits: 1 frame, 2 alpha, 4 bounds) animate a property in any case.
  // A handle of 0 is ignored.
  void registerView(objc::Handle view, std::int64_t flags = 0);
  // A control's view: register it, then move or resize it with its
  // setBounds, and the change is animated.
  void registerControl(const crv::Control* control, std::int64_t flags = 0);

  double duration() const { return mduration; }
  // Seconds; ten times as long while Option is held.
  void setDuration(double seconds);
  const std::string& timingFunction() const { return mtimingFunction; }
  // A platform curve name ("default", "easeIn", ...) or "TKAnimationTimingEaseOutBack".
  void setTimingFunction(const std::string& name);

  std::string identifier;
  std::string debugInfo;
  completionHandlerDelegate completionHandler;

  // The transaction that layout code shares during one pass; it commits when
  // the last caller lets go.
  static std::shared_ptr<TKControlAnimator> currentAnimator();

  // Whether transactions write their debug lines (groups skipped, started
  // and ended) to the system log; off.
  static bool debugAnimations();
  // The timing function and duration a new transaction starts with:
  // "default" (once a transaction was made) and 0.3 seconds.
  static const std::string& defaultTimingFunction();
  static double defaultAnimationDuration();

  // Turns the debug lines on for the scope's life.
  class DebugLines {
   public:
    DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
    ~DebugLines();

   private:
    bool kept_;
  };

  // Gives the transactions made during the scope's life this timing function
  // and duration to start with.
  class Defaults {
   public:
    Defaults(std::string timingFunction, double duration);
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;
    ~Defaults();

   private:
    std::string keptTimingFunction_;
    double keptDuration_;
  };

  // Groups committed and not yet started / started and not yet completed.
  static std::size_t queuedGroupCount();
  static std::size_t runningGroupCount();

 private:
  struct Registered {
    objc::Ref view;
    NSAnimateSettings settings;
  };

  double mduration = 0.3;
  std::string mtimingFunction;
  std::map<objc::Handle, Registered> localRegistry;
  bool hasRegistry_ = true;
  bool mcreatedGroup = false;
};

}  // namespace services
