/*
 * Quick Look panel support: hack() adds three panel-control methods to five window and view
 * classes of the class library and builds the run-time data-source class, all inside one
 * installOnce. Each redirect looks up its receiver's handle in the shared forwarding map and casts
 * the weakly held target to the interface it needs. It answers a default (NO, 0, nil) when no
 * target of that kind is registered. A TKQLPreviewPanelDataSource control allocates its native
 * instance in create() and registers itself weakly under that instance's handle; destroy()
 * unregisters and releases it. hack() must run before create(), or create() only logs and returns.
 */
#include "bridge/TKQLPreviewController.h"

#include "bridge/Diagnostics.h"
#include "bridge/NativeForwarding.h"

#include "corvane/Exceptions.h"
#include "corvane/NativeClasses.h"
#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"

namespace TKQLPreviewController {
namespace {

using Map = bridge::NSObjectToCorvaneMap<ForwardingTarget>;

// Shared by every redirect and every data-source control; its map does not exist until hack() has
// installed it.
bridge::NativeForwarding<ForwardingTarget> forwarding;
Class dataSourceClass = Nil;

// Throws instead of dereferencing the null map that forwarding.map() gives before installation.
Map& requireMap() {
  if (!forwarding.installed()) throw crv::NilObjectException("TKQLPreviewController: not installed");
  return *forwarding.map();
}

template <typename Target>
std::shared_ptr<Target> targetFor(id receiver) {
  // lock() gives null when the registered program object has gone, and the cast gives null when
  // that object lacks the asked interface, so every caller checks the result.
  return std::dynamic_pointer_cast<Target>(requireMap().lookup(objc::handleOf(receiver)).lock());
}

objc::BOOL redirectAcceptsPreviewPanelControl(id self, SEL, id panel) {
  return crv::runGuardedOr<objc::BOOL>(NO, [&]() -> objc::BOOL {
    auto delegate = targetFor<TKQLPreviewControllerDelegate>(self);
    // Without a delegate the answer is NO, so the panel is refused unless a program object accepts
    // it.
    return objc::toBOOL(delegate && delegate->Quicklook_acceptsPanelControl(objc::handleOf(panel)));
  });
}

void redirectBeginPanelControl(id self, SEL, id panel) {
  crv::runGuarded([&] {
    if (auto delegate = targetFor<TKQLPreviewControllerDelegate>(self)) {
      delegate->Quicklook_beginPanelControl(objc::handleOf(panel));
    }
  });
}

void redirectEndPanelControl(id self, SEL, id panel) {
  crv::runGuarded([&] {
    if (auto delegate = targetFor<TKQLPreviewControllerDelegate>(self)) {
      delegate->Quicklook_endPanelControl(objc::handleOf(panel));
    }
  });
}

long redirectNumberOfItems(id self, SEL, id panel) {
  return crv::runGuardedOr<long>(0, [&]() -> long {
    auto source = targetFor<TKQLPreviewPanelDataSource>(self);
    // With no registered source the panel is told there are 0 items.
    return source ? static_cast<long>(source->handleNumberOfItems(objc::handleOf(panel))) : 0;
  });
}

id redirectItemAtIndex(id self, SEL, id panel, long index) {
  return crv::runGuardedOr<id>(nil, [&]() -> id {
    auto source = targetFor<TKQLPreviewPanelDataSource>(self);
    return source ? objc::objectOf(source->handleItemAtIndex(index, objc::handleOf(panel))) : nil;
  });
}

}  // namespace

Map* forwardingMap() { return forwarding.map(); }
bool mHacked() { return forwarding.installed(); }
Class TKQLPreviewPanelDataSourceClass() { return dataSourceClass; }

void hack() {
  const bool installed = forwarding.installOnce([] {
    crv::registerNativeClasses();
    // A class missing from the runtime is logged and skipped, so the other classes still get the
    // methods.
    for (const char* className : {"CRVWindow", "CRVTextView", "CRVCanvasView", "CRVScrollView", "CRVListboxView"}) {
      Class cls = objc::classNamed(className);
      if (cls == Nil) {
        bridge::logDiagnostic(std::string{"TKQLPreviewController.hack no class "} + className);
        continue;
      }
      // Adding leaves a class's own implementation in place.
      objc::addOwnMethod(cls, "acceptsPreviewPanelControl:", &redirectAcceptsPreviewPanelControl);
      objc::addOwnMethod(cls, "beginPreviewPanelControl:", &redirectBeginPanelControl);
      objc::addOwnMethod(cls, "endPreviewPanelControl:", &redirectEndPanelControl);
    }

    // The panel's protocol exists only where a Quick Look panel does; without
    // it the class is made all the same and simply declares no conformance.
    if (objc_getProtocol("QLPreviewPanelDataSource") == nullptr) {
      bridge::logDiagnostic("TKQLPreviewController.hack no protocol QLPreviewPanelDataSource on this system");
    }
    dataSourceClass = objc::ClassBuilder("TKQLPreviewPanelDataSource", "NSObject")
                          .protocol("QLPreviewPanelDataSource")
                          .method("numberOfPreviewItemsInPreviewPanel:", &redirectNumberOfItems)
                          .method("previewPanel:previewItemAtIndex:", &redirectItemAtIndex)
                          .build();
  });
  // installOnce answers false when the setup has already run, so only this log line happens on a
  // repeat call.
  if (!installed) bridge::logDiagnostic("TKQLPreviewController.hack we're already hacked in");
}

TKQLPreviewPanelDataSource::TKQLPreviewPanelDataSource(crv::Window& window) : crv::NonVisualControl(window) {}

TKQLPreviewPanelDataSource::~TKQLPreviewPanelDataSource() {
  crv::runGuarded([this] { destroy(); });
}

std::int64_t TKQLPreviewPanelDataSource::handleNumberOfItems(objc::Handle panel) {
  return numberOfItems ? numberOfItems(panel) : 0;
}

objc::Handle TKQLPreviewPanelDataSource::handleItemAtIndex(std::int64_t index, objc::Handle panel) {
  return itemAtIndex ? itemAtIndex(index, panel) : 0;
}

void TKQLPreviewPanelDataSource::create() {
  if (!forwarding.installed()) {
    bridge::logDiagnostic(
        "TKQLPreviewController.TKQLPreviewPanelDataSource.create We've not hacked into the Corvane Window or "
        "TextView yet");
    return;
  }
  destroy();  // a repeated create first drops the old instance and its map entry
  dataSource_ = objc::Ref::adopt(objc::allocInit(dataSourceClass));
  if (!dataSource_) {
    bridge::logDiagnostic("TKQLPreviewController.TKQLPreviewPanelDataSource.create Failed to create a instance");
  }
  // The map holds only a weak pointer, so it never keeps the control alive; destroy() removes the
  // entry.
  auto self = std::static_pointer_cast<TKQLPreviewPanelDataSource>(shared_from_this());
  requireMap().registerObject(dataSource_.handle(), std::weak_ptr<ForwardingTarget>(self));
}

void TKQLPreviewPanelDataSource::destroy() {
  // With no instance there is nothing to unregister, so Close followed by destruction does no
  // harm.
  if (!dataSource_) return;
  requireMap().unregister(dataSource_.handle());
  dataSource_.reset();
}

void TKQLPreviewPanelDataSource::Event_Open() {
  // Open creates only when there is no instance, so a second Open keeps the registered one.
  if (!dataSource_) create();
}

void TKQLPreviewPanelDataSource::Event_Close() { destroy(); }

}  // namespace TKQLPreviewController
