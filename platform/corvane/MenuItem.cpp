#include "MenuItem.h"

#include "ApplicationObject.h"
#include "Exceptions.h"
#include "KeyboardShortcut.h"
#include "MenuNames.h"
#include "MenuTracking.h"
#include "TextActions.h"
#include "TopLevelGuard.h"
#include "WindowObject.h"
#include "WindowList.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Button.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <unordered_map>

namespace crv {
namespace {

// Native menu item -> program item (the program item removes itself).
std::unordered_map<id, MenuItem*>& itemMap() {
  static std::unordered_map<id, MenuItem*> map;
  return map;
}

// The window a menu item acts on: the key window, whichever it is. Without
// one (the menu bar has the keyboard), the main window, then the frontmost
// window that can be main: a floating window in front (the notch, above
// everything on a bare X server) is never the one a Close means.
Window* targetWindow() {
  const ns::Application app = ns::Application::shared();
  if (id key = app.keyWindow()) {
    if (Window* window = Window::fromNative(key); window && !window->IsClosed()) return window;
  }
  if (Window* window = Window::fromNative(app.mainWindow()); window && !window->IsClosed()) return window;
  for (Window* window : window_list::openWindows()) {
    if (window->Visible() && window->CanBecomeMain()) return window;
  }
  return nullptr;
}

// A key window the program did not make (the About panel): the menu bar's
// Close closes it, as any window's close button would.
id foreignKeyWindow() {
  id key = ns::Application::shared().keyWindow();
  if (key == nil || Window::fromNative(key) != nullptr) return nil;
  const ns::Window window(key);
  if (!window.isVisible() || window.isKindOf("NSMenuPanel")) return nil;
  return key;
}

std::shared_ptr<MenuItem> rootOf(MenuItem& item) {
  std::shared_ptr<MenuItem> root = item.shared_from_this();
  while (auto parent = root->Parent()) root = parent;
  return root;
}

// One enabling pass per event: AppKit validates every item of a menu it
// shows; the first validation of an event runs the pass for the whole bar.
double lastPassStamp = -1;
id lastPassEvent = nil;

bool quittingNow() {
  const Application* app = Application::current();
  return app != nullptr && app->quitting();
}

// Whether the native item sits in the application's main menu, at any depth.
bool inMainMenu(id nativeItem) {
  const id mainMenu = ns::Application::shared().mainMenu();
  if (mainMenu == nil) return false;
  for (ns::Menu menu = ns::MenuItem(nativeItem).menu(); menu; menu = menu.supermenu()) {
    if (menu.get() == mainMenu) return true;
  }
  return false;
}

void menuAction(id, SEL, id sender) {
  auto found = itemMap().find(sender);
  if (found == itemMap().end()) return;
  // A menu that a quit request closed runs no item: the release that ends
  // its tracking is not the user's choice.
  if (quittingNow()) return;
  MenuItem* item = found->second;
  if (!inMainMenu(sender)) {
    runGuarded([&] { item->choose(); });
    return;
  }
  runWhenMenusClosed([chosen = item->weak_from_this()] {
    const auto keep = chosen.lock();
    if (keep && !quittingNow()) keep->choose();
  });
}

BOOL validateMenuItem(id, SEL, id nativeItem) {
  auto found = itemMap().find(nativeItem);
  if (found == itemMap().end()) return NO;
  MenuItem* item = found->second;
  return runGuardedOr<BOOL>(NO, [&]() -> BOOL {
    id event = ns::Application::shared().currentEvent();
    const double stamp = ns::Event(event).timestamp();
    if (event != lastPassEvent || stamp != lastPassStamp) {
      lastPassEvent = event;
      lastPassStamp = stamp;
      if (Application* application = Application::current(); application && application->MenuBar()) {
        application->MenuBar()->updateEnabling();
      } else {
        rootOf(*item)->updateEnabling();
      }
    }
    return item->Enabled() ? YES : NO;
  });
}

id menuTarget() {
  static objc::Ref target = [] {
    followMenuTracking();
    Class cls = objc::ClassBuilder("CRVMenuTarget", "NSObject")
                    .method("menuAction:", &menuAction)
                    .method("validateMenuItem:", &validateMenuItem)
                    .build();
    return objc::Ref::adopt(objc::allocInit(cls));
  }();
  return target.get();
}

// The title GNUstep looks for when it organises the main menu: an item of
// that title keeps the first place and serves as the application menu.
id applicationMenuTitle() {
  id title = ns::Bundle::main().localizedInfoDictionary().objectForKey("ApplicationName");
  if (title == nil) title = ns::String::make(ns::ProcessInfo::current().processName()).get();
  return title;
}

// Takes a native item out of whichever native menu holds it.
void detachNative(id nativeItem) {
  const ns::MenuItem item(nativeItem);
  if (const ns::Menu holder = item.menu()) holder.remove(item);
}

}  // namespace

MenuItem::MenuItem(const std::string& caption, Kind kind) : kind_(kind), caption_(caption) {
  objc::AutoreleasePool pool;
  if (isSeparatorCaption(caption)) {
    native_ = objc::Ref::retain(ns::MenuItem::separator().get());
  } else {
    native_ = ns::MenuItem::make(objc::nsString(displayCaption(caption)), objc::sel("menuAction:"), "");
    ns::MenuItem(native_.get()).setTarget(menuTarget());
  }
  itemMap()[native_.get()] = this;
}

std::shared_ptr<MenuItem> MenuItem::create(const std::string& caption, const std::string& name, Kind kind) {
  auto item = std::make_shared<MenuItem>(caption, kind);
  item->setName(name);
  return item;
}

MenuItem::~MenuItem() {
  itemMap().erase(native_.get());
  for (auto& child : children_) child->parent_.reset();
}

void MenuItem::setText(const std::string& caption) {
  caption_ = caption;
  if (IsSeparator()) return;
  objc::AutoreleasePool pool;
  id title = objc::nsString(displayCaption(caption));
  ns::MenuItem(native_.get()).setTitle(title);
  if (submenu_) ns::Menu(submenu_.get()).setTitle(title);
}

bool MenuItem::IsSeparator() const { return ns::MenuItem(native_.get()).isSeparatorItem(); }

void MenuItem::setShortcut(const std::string& shortcut) {
  shortcut_ = shortcut;
  applyShortcut();
}

void MenuItem::applyShortcut() {
  if (IsSeparator()) return;
  objc::AutoreleasePool pool;
  const auto parsed = parseShortcut(shortcut_);
  const ns::MenuItem item(native_.get());
  item.setKeyEquivalent(parsed ? parsed->key : "");
  item.setKeyEquivalentModifierMask(parsed ? static_cast<ns::NSUInteger>(parsed->modifiers) : 0);
}

bool MenuItem::Enabled() const { return ns::MenuItem(native_.get()).isEnabled(); }
void MenuItem::setEnabled(bool enabled) { ns::MenuItem(native_.get()).setEnabled(enabled); }

void MenuItem::setVisible(bool visible) {
  visible_ = visible;
  const ns::MenuItem item(native_.get());
  if (item.respondsTo("setHidden:")) item.setHidden(!visible);
}

bool MenuItem::HasCheckMark() const { return ns::MenuItem(native_.get()).state() == ns::StateOn; }
void MenuItem::setHasCheckMark(bool checked) {
  ns::MenuItem(native_.get()).setState(checked ? ns::StateOn : ns::StateOff);
}

// ---- Children -----------------------------------------------------------------

std::shared_ptr<MenuItem> MenuItem::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw OutOfBoundsException("MenuItem.Item: index " + std::to_string(index) + " outside 0.." +
                               std::to_string(Count() - 1) + " of \"" + name_ + "\"");
  }
  return children_[static_cast<std::size_t>(index)];
}

// The native menu is made on first need (a menu bar is built before the
// native application exists, and GNUstep's menus need it), then kept in step.
void MenuItem::ensureSubmenu() const {
  if (submenu_) return;
  objc::AutoreleasePool pool;
  submenu_ = ns::Menu::make(objc::nsString(displayCaption(caption_)));
  const ns::Menu submenu(submenu_.get());
  submenu.setAutoenablesItems(true);
  for (const auto& child : children_) {
    submenu.add(ns::MenuItem(child->native()));
    if (!child->children_.empty()) child->ensureSubmenu();
  }
  ns::MenuItem(native_.get()).setSubmenu(submenu);
}

bool MenuItem::nativeReady() const {
  auto parent = Parent();
  return submenu_ || (parent && parent->submenu_);
}

id MenuItem::nativeSubmenu() const {
  ensureSubmenu();
  return submenu_.get();
}

void MenuItem::AddMenu(std::shared_ptr<MenuItem> item) { Insert(Count(), std::move(item)); }

void MenuItem::Insert(int index, std::shared_ptr<MenuItem> item) {
  if (!item) throw NilObjectException("MenuItem.Insert: no item given");
  if (index < 0 || index > Count()) {
    throw OutOfBoundsException("MenuItem.Insert: index " + std::to_string(index) + " outside 0.." +
                               std::to_string(Count()));
  }
  if (auto old = item->Parent()) old->Remove(*item);
  const bool ready = nativeReady();
  if (ready) {
    ensureSubmenu();
    ns::Menu(submenu_.get()).insert(ns::MenuItem(item->native()), nativeIndexFor(index));
    // A menu of the installed bar always has its native menu (see installAsMainMenu).
    if (!item->children_.empty() || (applicationMenu_ && !item->IsSeparator())) item->ensureSubmenu();
  }
  item->parent_ = weak_from_this();
  const bool special = item->kind_ != Kind::Plain || !item->children_.empty();
  children_.insert(children_.begin() + index, std::move(item));
  if (!ready || !special) return;
  MenuItem* root = this;
  while (auto parent = root->Parent()) root = parent.get();
  if (root->applicationMenu_) root->placeApplicationMenuItems();
}

// Some children may be shown elsewhere (the application menu) and an
// installed bar starts with the application menu, so a child goes before
// the next sibling that its native menu holds, or last.
long MenuItem::nativeIndexFor(int index) const {
  const ns::Menu submenu(submenu_.get());
  for (auto it = children_.begin() + index; it != children_.end(); ++it) {
    const ns::MenuItem item((*it)->native());
    if (item.menu() == submenu) return submenu.indexOf(item);
  }
  return submenu.numberOfItems();
}

void MenuItem::Remove(int index) {
  auto child = Item(index);
  if (submenu_) detachNative(child->native());
  child->parent_.reset();
  children_.erase(children_.begin() + index);
}

bool MenuItem::Remove(const MenuItem& item) {
  for (int i = 0; i < Count(); ++i) {
    if (children_[static_cast<std::size_t>(i)].get() == &item) {
      Remove(i);
      return true;
    }
  }
  return false;
}

std::shared_ptr<MenuItem> MenuItem::Child(const std::string& name) const {
  // Exact names first, at any depth, then the same without regard to case.
  for (const bool exact : {true, false}) {
    std::vector<const MenuItem*> pending{this};
    while (!pending.empty()) {
      const MenuItem* menu = pending.front();
      pending.erase(pending.begin());
      for (const auto& child : menu->children_) {
        if (exact ? child->name_ == name : menuNamesMatch(child->name_, name)) return child;
        pending.push_back(child.get());
      }
    }
  }
  return nullptr;
}

bool MenuItem::RemoveByName(const std::string& name) {
  auto item = Child(name);
  if (!item) return false;
  auto parent = item->Parent();
  return parent && parent->Remove(*item);
}

// ---- Choosing and enabling --------------------------------------------------------

bool MenuItem::choose() {
  auto keep = weak_from_this().lock();  // a handler may remove the item
  if (Action && Action()) return true;
  if (isStandardCloseItem(name_)) {
    if (id foreign = foreignKeyWindow()) {
      ns::Window(foreign).close();
      return true;
    }
  }
  if (Window* window = targetWindow(); window && window->HandleMenuName(name_)) return true;
  Application* app = Application::current();
  if (app && app->HandleMenuName(name_)) return true;
  if (kind_ == Kind::Quit && app) {
    app->Quit();
    return true;
  }
  if (const auto action = standardTextAction(name_); action && textActionAvailable(*action)) {
    return performTextAction(*action, native());
  }
  return false;
}

bool MenuItem::somethingHandles() const {
  if (!children_.empty() || Action || kind_ == Kind::Quit) return true;
  if (Application* app = Application::current(); app && app->HasMenuHandler(name_)) return true;
  return false;
}

void MenuItem::updateEnabling() {
  // Items start the pass by their own rule; the application's and the front
  // window's EnableMenuItems, then each item's EnableMenu, may enable more.
  std::vector<MenuItem*> all;
  std::vector<MenuItem*> pending{this};
  while (!pending.empty()) {
    MenuItem* item = pending.back();
    pending.pop_back();
    all.push_back(item);
    for (auto it = item->children_.rbegin(); it != item->children_.rend(); ++it) pending.push_back(it->get());
  }
  Window* window = targetWindow();
  const bool foreignToClose = foreignKeyWindow() != nil;
  for (MenuItem* item : all) {
    if (item->IsSeparator()) continue;
    bool handled = item->somethingHandles() || (foreignToClose && isStandardCloseItem(item->name_));
    if (!handled && window && !item->name_.empty()) handled = window->HasMenuHandler(item->name_);
    if (!handled) {
      if (const auto action = standardTextAction(item->name_)) handled = textActionAvailable(*action);
    }
    item->setEnabled(item->autoEnabled_ && handled);
  }
  if (Application* app = Application::current()) app->raiseEnableMenuItems();
  if (window && window->EnableMenuItems) runGuarded(window->EnableMenuItems);
  for (MenuItem* item : all) {
    if (item->EnableMenu) runGuarded(item->EnableMenu);
  }
  for (MenuItem* item : all) {
    if (item->submenu_) item->tidySeparators();
  }
}

// Separators that items taken away, moved to the application menu or listed
// by the system after them (the Window menu's list of windows) leave at an
// end of the menu or next to each other leave the native menu, and come
// back when items around them show again. GNUstep's menus have no hidden
// items.
void MenuItem::tidySeparators() {
  objc::AutoreleasePool pool;
  const ns::Menu menu(submenu_.get());
  std::vector<MenuRow> rows;
  ns::NSInteger attached = 0;
  for (const auto& child : children_) {
    const bool inMenu = ns::MenuItem(child->native()).menu() == menu;
    attached += inMenu ? 1 : 0;
    // Rows of the application menu are that menu's.
    const bool ours = child->kind_ == Kind::Plain;
    rows.push_back({ours && child->IsSeparator(), inMenu || (ours && child->IsSeparator())});
  }
  if (menu.numberOfItems() > attached) rows.push_back({false, true});  // the system's own rows, last
  const std::vector<bool> shown = rowsShown(rows);
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const MenuItem& child = *children_[i];
    if (!rows[i].separator) continue;
    const ns::MenuItem native(child.native());
    const bool inMenu = native.menu() == menu;
    if (inMenu && !shown[i]) menu.remove(native);
    if (!inMenu && shown[i]) menu.insert(native, separatorIndexFor(i));
  }
}

// A separator shown again goes right after the nearest sibling before it
// that its native menu holds: the system's rows (the list of windows) come
// after every child, and a separator placed before the next child, or last,
// would end the menu below them.
long MenuItem::separatorIndexFor(std::size_t index) const {
  const ns::Menu menu(submenu_.get());
  for (std::size_t before = index; before-- > 0;) {
    const ns::MenuItem item(children_[before]->native());
    if (item.menu() == menu) return menu.indexOf(item) + 1;
  }
  return nativeIndexFor(static_cast<int>(index) + 1);
}

MenuItem* MenuItem::fromNative(id nativeItem) {
  auto found = itemMap().find(nativeItem);
  return found == itemMap().end() ? nullptr : found->second;
}

void MenuItem::installAsMainMenu() {
  objc::AutoreleasePool pool;
  ensureSubmenu();
  // GNUstep moves a top-level item without a native menu into the
  // application menu, so even a menu still empty gets its own.
  for (const auto& menu : children_) {
    if (!menu->IsSeparator()) menu->ensureSubmenu();
  }
  placeApplicationMenuItems();
  ns::Application::shared().setMainMenu(submenu_.get());
  // The menu bar stays while the program runs, as on the home platform.
  // GNUstep's is a panel, which hides while the application is inactive,
  // and the application turns inactive whenever the X focus leaves it (a
  // dialog that closes leaves it nowhere), so the bar would vanish until the
  // application is activated again.
  ns::Menu(submenu_.get()).window().setHidesOnDeactivate(false);
}

// Quit, preferences and application-menu items belong in the application
// menu, as users of a Mac-style menu bar expect; the menu is rebuilt from
// the bar each time so later changes to the menus keep it in order.
void MenuItem::placeApplicationMenuItems() {
  objc::AutoreleasePool pool;
  if (!applicationMenu_) {
    id title = applicationMenuTitle();
    applicationMenu_ = ns::Menu::make(title);
    ns::Menu(applicationMenu_.get()).setAutoenablesItems(true);
    const objc::Ref holder = ns::MenuItem::make(title, nullptr, "");
    ns::MenuItem(holder.get()).setSubmenu(ns::Menu(applicationMenu_.get()));
    ns::Menu(submenu_.get()).insert(ns::MenuItem(holder.get()), 0);
  }
  std::vector<const MenuItem*> groups[3];  // application menu, preferences, quit
  for (const auto& menu : children_) {
    for (const auto& item : menu->children_) {
      if (item->kind_ == Kind::ApplicationMenu) groups[0].push_back(item.get());
      if (item->kind_ == Kind::Preferences) groups[1].push_back(item.get());
      if (item->kind_ == Kind::Quit) groups[2].push_back(item.get());
    }
  }
  const ns::Menu menu(applicationMenu_.get());
  while (menu.numberOfItems() > 0) menu.removeAt(0);
  bool endsWithSeparator = true;  // nothing to set apart at the top
  for (const auto& group : groups) {
    if (group.empty()) continue;
    if (!endsWithSeparator) menu.add(ns::MenuItem::separator());
    for (const MenuItem* item : group) {
      detachNative(item->native());
      if (item->IsSeparator() && endsWithSeparator) continue;  // no separator doubled
      menu.add(ns::MenuItem(item->native()));
      endsWithSeparator = item->IsSeparator();
    }
  }
  if (endsWithSeparator && menu.numberOfItems() > 0) menu.removeAt(menu.numberOfItems() - 1);
}

}  // namespace crv
