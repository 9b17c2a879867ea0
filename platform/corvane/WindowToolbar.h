#pragma once
// A window's native toolbar. Its delegate is an instance of the class
// library's native class CRVToolbarDelegate, which makes the toolbar's items
// from the item list kept here.

#include "objc/Ref.h"

#include <string>
#include <vector>

namespace crv {

struct ToolbarItem {
  std::string identifier;
  std::string label;
  std::string toolTip;
};

class Toolbar {
 public:
  // A toolbar with the given native identifier (toolbars of one identifier
  // share their configuration).
  explicit Toolbar(std::string identifier);
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;
  ~Toolbar();

  // Declares an item the toolbar may show; `shownByDefault` puts it on the
  // toolbar when it is first built. Declare the items before attaching.
  void addItem(ToolbarItem item, bool shownByDefault = true);
  const std::vector<ToolbarItem>& items() const { return items_; }
  const ToolbarItem* item(const std::string& identifier) const;
  std::vector<std::string> defaultIdentifiers() const { return defaults_; }

  // Puts the toolbar on a native window (NSWindow); nil takes it off the
  // window it is on. The native toolbar is made on the first attachment,
  // because it asks its delegate for the default items as soon as it has one.
  void attachTo(id nativeWindow);

  // The native NSToolbar; nil before the first attachment.
  id native() const { return toolbar_.get(); }
  id nativeDelegate() const { return delegate_.get(); }

 private:
  std::string identifier_;
  std::vector<ToolbarItem> items_;
  std::vector<std::string> defaults_;
  objc::Ref delegate_;
  objc::Ref toolbar_;
  objc::Ref window_;
};

// The native class CRVToolbarDelegate, registered on first use.
Class toolbarDelegateClass();

}  // namespace crv
