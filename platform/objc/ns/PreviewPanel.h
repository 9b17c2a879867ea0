#pragma once
// The messages the Quick Look panel sends to the responder that may control
// it (QLPreviewPanelController) and to its data source
// (QLPreviewPanelDataSource). The typed face for code that stands in for the
// panel, as the bridge's tests do; `panel` may be nil there.

#include "Object.h"

namespace ns {

class PreviewPanelController : public Object {
 public:
  using Object::Object;
  bool acceptsPreviewPanelControl(id panel) const {
    return send<BOOL, "acceptsPreviewPanelControl:">(panel) != NO;
  }
  void beginPreviewPanelControl(id panel) const { send<void, "beginPreviewPanelControl:">(panel); }
  void endPreviewPanelControl(id panel) const { send<void, "endPreviewPanelControl:">(panel); }
};

class PreviewPanelDataSource : public Object {
 public:
  using Object::Object;
  NSInteger numberOfPreviewItems(id panel) const {
    return send<NSInteger, "numberOfPreviewItemsInPreviewPanel:">(panel);
  }
  // The item at `index` (an object answering the preview item's messages).
  id previewItemAtIndex(id panel, NSInteger index) const {
    return send<id, "previewPanel:previewItemAtIndex:">(panel, index);
  }
};

}  // namespace ns
