#include "macos/SavePanelName.h"

#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/SavePanel.h"

namespace macos {
namespace {

// GNUstep's own runModal, with the name field's value in place of the last
// chosen file's name: the panel opens in its folder with that name selected
// and OK enabled for it.
ns::NSInteger runModalKeepingName(id self, SEL) {
  const ns::SavePanel panel(self);
  return panel.runModalForDirectory(panel.directory(), panel.nameFieldStringValue());
}

}  // namespace

void installSavePanelName() {
  static const bool installed = [] {
    objc::replaceMethodKeepingTypes(objc::classNamed("NSSavePanel"), "runModal", &runModalKeepingName);
    return true;
  }();
  (void)installed;
}

}  // namespace macos
