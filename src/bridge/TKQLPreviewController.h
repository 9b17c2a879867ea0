#pragma once
// Quick Look panel support: the panel-control methods on the class library's
// window and view classes, forwarded to registered program objects, and the
// run-time data-source class TKQLPreviewPanelDataSource with its control.

#include "bridge/NSObjectToCorvaneMap.h"

#include "corvane/NonVisualControl.h"
#include "objc/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace TKQLPreviewController {

// What the map of this bridge holds: delegates of windows and views, and
// data-source controls.
class ForwardingTarget {
 public:
  virtual ~ForwardingTarget() = default;
};

// What a window or view's program object implements to take control of the
// panel. `panel` is the panel's handle.
class TKQLPreviewControllerDelegate : public virtual ForwardingTarget {
 public:
  virtual ~TKQLPreviewControllerDelegate() = default;
  virtual bool Quicklook_acceptsPanelControl(objc::Handle panel) = 0;
  virtual void Quicklook_beginPanelControl(objc::Handle panel) = 0;
  virtual void Quicklook_endPanelControl(objc::Handle panel) = 0;
};

// Native object (a window or view of the five classes, or a data-source
// instance) -> its program object; null until hack().
bridge::NSObjectToCorvaneMap<ForwardingTarget>* forwardingMap();
bool mHacked();
// The run-time class TKQLPreviewPanelDataSource; nil until hack().
Class TKQLPreviewPanelDataSourceClass();

// Installs everything once per process; a second call only writes a log line.
void hack();

// A non-visual control that owns one data-source instance for the panel and
// answers its questions through its events.
class TKQLPreviewPanelDataSource : public crv::NonVisualControl, public virtual ForwardingTarget {
 public:
  explicit TKQLPreviewPanelDataSource(crv::Window& window);
  ~TKQLPreviewPanelDataSource() override;

  // Events: how many items the panel shows, and the item (a native handle,
  // 0 for none) at an index counted from 0. Without handlers both answer 0.
  std::function<std::int64_t(objc::Handle panel)> numberOfItems;
  std::function<objc::Handle(std::int64_t index, objc::Handle panel)> itemAtIndex;

  // This control's instance of TKQLPreviewPanelDataSource, 0 when none.
  objc::Handle dataSourceHandle() const { return dataSource_.handle(); }

  std::int64_t handleNumberOfItems(objc::Handle panel);
  objc::Handle handleItemAtIndex(std::int64_t index, objc::Handle panel);

  // Makes and registers the native instance (Open does, when the control has
  // none); drops it again (Close and destruction do; a second time does
  // nothing).
  void create();
  void destroy();

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  objc::Ref dataSource_;  // one retain, from create() to destroy()
};

}  // namespace TKQLPreviewController
