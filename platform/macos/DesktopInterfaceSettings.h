#pragma once
// The desktop's interface settings (GNOME's "org.gnome.desktop.interface"),
// read as GSettings answers them but without a GSettings object: making one
// starts GIO's worker threads and has dconf reach for the session bus, about
// 1.5 MB of pages and two threads for a Boolean or two. Changes are watched
// with inotify on the store's folder from the main run loop instead.

#include "macos/DescriptorWatch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace macos {

// A Boolean key's value from the store GSettings would use (the key file
// that GSETTINGS_BACKEND=keyfile names, else dconf's databases, locks
// honoured); a value that is absent or of another type gives the schema's
// default (vendor overrides included). None when the desktop's schema or the
// key, or GIO itself, is not installed. Starts no thread and no bus connection.
std::optional<bool> desktopInterfaceBoolean(const std::string& key);

// Calls `maybeChanged` on the main thread whenever the store that holds the
// interface settings may have changed (any of its files written, replaced or
// removed, the store's folder made). It says only "read again": the caller
// compares. Watched from the main run loop: no thread, no polling.
class DesktopInterfaceWatch {
 public:
  explicit DesktopInterfaceWatch(std::function<void()> maybeChanged);
  DesktopInterfaceWatch(const DesktopInterfaceWatch&) = delete;
  DesktopInterfaceWatch& operator=(const DesktopInterfaceWatch&) = delete;
  ~DesktopInterfaceWatch();

 private:
  void armFolders();
  void readEvents();

  int descriptor_ = -1;
  std::function<void()> maybeChanged_;
  std::unique_ptr<DescriptorWatch> watch_;
};

}  // namespace macos
