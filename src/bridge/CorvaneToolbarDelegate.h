#pragma once
// A non-visual control that takes over, for its window's toolbar, making
// toolbar items and hearing that an item is about to be added. The class
// library's toolbar delegate (CRVToolbarDelegate) forwards both to the
// control registered for the toolbar; toolbars without one keep the class
// library's own behaviour.

#include "bridge/NSObjectToCorvaneMap.h"

#include "corvane/NonVisualControl.h"
#include "objc/Runtime.h"

#include <functional>
#include <string>

class CorvaneToolbarDelegate : public crv::NonVisualControl {
 public:
  explicit CorvaneToolbarDelegate(crv::Window& window);

  // Installs the forwarding on CRVToolbarDelegate, once per process.
  static void hack();
  // Toolbar -> its control; null until hack().
  static bridge::NSObjectToCorvaneMap<CorvaneToolbarDelegate>* forwardingMap();

  // Events: the item (a native handle that stays alive until the toolbar
  // holds it, such as an autoreleased one; 0 for none) for an identifier, and
  // the notice that an item is about to be added.
  std::function<objc::Handle(const std::string& identifier, bool willBeInserted)> itemForIdentifierEvent;
  std::function<void(objc::Handle item)> willAddItemEvent;

  // Asks the toolbar to insert the item of `identifier` at `index`; the
  // toolbar then asks this control for the item.
  void insertItemWithItemIdentifier(const std::string& identifier, long index);

  objc::Handle itemForIdentifier(const std::string& identifier, bool willBeInserted);
  void willAddItem(objc::Handle item);

  objc::Handle toolbarHandle() const { return toolbarHandle_; }
  bool Ready() const { return ready_; }

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  objc::Handle toolbarHandle_ = 0;
  bool ready_ = false;
};
