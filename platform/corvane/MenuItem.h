#pragma once
// Menus and menu items over NSMenu/NSMenuItem. A menu bar is a menu item whose
// children are the menus; a menu is an item with children. Items are known by
// their Name; handlers registered by name match it without regard to case.
//
// Choosing an item runs, in order, until one answers true: the item's Action,
// the front window's handler for its name, the application's handler; the
// standard Edit items (MenuNames.h) then act on the text with the focus.
// Enabling: in each pass the application's EnableMenuItems and the front
// window's run first; items start the pass enabled when AutoEnabled and
// something handles them (for an Edit item, the focused text as it stands),
// disabled otherwise; then each item's EnableMenu runs.

#include "objc/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace crv {

class MenuItem : public std::enable_shared_from_this<MenuItem> {
 public:
  enum class Kind { Plain, Quit, Preferences, ApplicationMenu };

  explicit MenuItem(const std::string& caption = "", Kind kind = Kind::Plain);
  static std::shared_ptr<MenuItem> create(const std::string& caption, const std::string& name = "",
                                          Kind kind = Kind::Plain);
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;
  virtual ~MenuItem();

  // Events.
  std::function<bool()> Action;     // true: handled
  std::function<void()> EnableMenu; // in each enabling pass

  Kind ItemKind() const { return kind_; }
  const std::string& Name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  // The caption as given ("&" marks kept); "-" makes a separator.
  const std::string& Text() const { return caption_; }
  void setText(const std::string& caption);
  bool IsSeparator() const;
  // Shortcut text ("Cmd+W", "option-command-W" ...); empty for none.
  const std::string& Shortcut() const { return shortcut_; }
  void setShortcut(const std::string& shortcut);
  bool AutoEnabled() const { return autoEnabled_; }
  void setAutoEnabled(bool on) { autoEnabled_ = on; }
  bool Enabled() const;
  void setEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void setVisible(bool visible);
  bool HasCheckMark() const;
  void setHasCheckMark(bool checked);
  std::string Tag;  // free for the program

  // Children (a menu's items).
  int Count() const { return static_cast<int>(children_.size()); }
  std::shared_ptr<MenuItem> Item(int index) const;  // OutOfBoundsException
  void AddMenu(std::shared_ptr<MenuItem> item);
  void Insert(int index, std::shared_ptr<MenuItem> item);
  void Remove(int index);
  bool Remove(const MenuItem& item);  // searches this item's children only
  std::shared_ptr<MenuItem> Parent() const { return parent_.lock(); }

  // The item of that name at any depth below this one (exact name first, then
  // without regard to case); none when absent.
  std::shared_ptr<MenuItem> Child(const std::string& name) const;
  std::shared_ptr<MenuItem> find(const std::string& name) const { return Child(name); }
  // Removes the item of that name wherever it is below this one.
  bool RemoveByName(const std::string& name);

  // Runs the choice as the menu system does (Action, window, application).
  bool choose();
  // One enabling pass over this item and everything below it.
  void updateEnabling();

  id native() const { return native_.get(); }  // NSMenuItem
  objc::Handle Handle() const { return native_.handle(); }
  // The NSMenu holding the children, made on first use (it needs the native
  // application) with everything below it.
  id nativeSubmenu() const;
  static MenuItem* fromNative(id nativeItem);

  // Makes this item's children the native main menu (a menu bar). Every
  // top-level item gets a native menu, even an empty one, and the quit,
  // preferences and application-menu items of the menus are shown in the
  // application's own menu (first in the bar, named after the application):
  // application-menu items in bar order, then preferences, then quit, each
  // group set apart by a separator. They stay children of their menus here.
  void installAsMainMenu();
  // That application menu (an NSMenu) once installed; nil before.
  id nativeApplicationMenu() const { return applicationMenu_.get(); }

 private:
  bool somethingHandles() const;
  void applyShortcut();
  void ensureSubmenu() const;
  bool nativeReady() const;  // this item's native menu exists or would be filled now
  long nativeIndexFor(int index) const;  // where a child inserted at `index` goes natively
  void placeApplicationMenuItems();
  void tidySeparators();
  long separatorIndexFor(std::size_t index) const;

  Kind kind_;
  std::string name_;
  std::string caption_;
  std::string shortcut_;
  bool autoEnabled_ = true;
  bool visible_ = true;
  std::weak_ptr<MenuItem> parent_;
  std::vector<std::shared_ptr<MenuItem>> children_;
  objc::Ref native_;
  mutable objc::Ref submenu_;  // made on first need (see ensureSubmenu)
  objc::Ref applicationMenu_;  // on an installed bar: the application menu
};

}  // namespace crv
