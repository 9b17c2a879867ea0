#include "macos/ScrollerStylePreference.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Thread.h"

#include <gio/gio.h>

#include <memory>
#include <thread>

namespace macos {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kOverlayKey = "overlay-scrolling";
constexpr const char* kChangedSignal = "changed::overlay-scrolling";
constexpr const char* kDidChangeNotification = "NSPreferredScrollerStyleDidChangeNotification";
constexpr objc::NSInteger kStyleLegacy = 0;
constexpr objc::NSInteger kStyleOverlay = 1;

struct ObjectRelease {
  void operator()(GSettings* settings) const { g_object_unref(settings); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectRelease>;

// The interface settings, or none when the desktop's schema lacks the key:
// creating settings for a missing schema would abort the process.
SettingsPtr interfaceSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
  if (schema == nullptr) return nullptr;
  SettingsPtr settings;
  if (g_settings_schema_has_key(schema, kOverlayKey)) settings.reset(g_settings_new_full(schema, nullptr, nullptr));
  g_settings_schema_unref(schema);
  return settings;
}

// Read on the main thread; the settings store answers each read afresh.
GSettings* mainThreadSettings() {
  static const SettingsPtr settings = interfaceSettings();
  return settings.get();
}

IMP gnustepPreferredStyle = nullptr;

// Runs on the watching thread: the notification goes to the main thread,
// where AppKit's observers expect it.
void overlayScrollingChanged(GSettings*, const char*, gpointer) {
  objc::AutoreleasePool pool;
  const ns::Notification notification = ns::Notification::make(kDidChangeNotification, nil);
  ns::NotificationCenter::defaultCenter().postOnMainThread(notification);
}

// The watching thread: it owns GLib's default main context, where the
// settings store reports changes (file monitors and dconf signals alike),
// and sleeps in it until one comes. It lives as long as the process.
void watchDesktopSetting() {
  ns::Thread::becomeMultiThreaded();
  std::thread([] {
    ns::Thread::registerCurrent();
    SettingsPtr settings = interfaceSettings();
    if (!settings) return;
    g_signal_connect(settings.get(), kChangedSignal, G_CALLBACK(overlayScrollingChanged), nullptr);
    // Reading the key once makes the store deliver its later changes.
    g_settings_get_boolean(settings.get(), kOverlayKey);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
  }).detach();
}

objc::NSInteger preferredScrollerStyle(id self, SEL selector) {
  static const bool watching = [] {
    if (mainThreadSettings() != nullptr) watchDesktopSetting();
    return true;
  }();
  (void)watching;
  if (GSettings* settings = mainThreadSettings()) {
    return g_settings_get_boolean(settings, kOverlayKey) ? kStyleOverlay : kStyleLegacy;
  }
  if (gnustepPreferredStyle == nullptr) return kStyleLegacy;
  return objc::functionCast<objc::NSInteger (*)(id, SEL)>(gnustepPreferredStyle)(self, selector);
}

}  // namespace

void installScrollerStylePreference() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class meta = object_getClass(objc::classObject("NSScroller"));
  if (meta == Nil) return;
  // GNUstep's own answer stays the fallback.
  Method own = class_getInstanceMethod(meta, objc::sel("preferredScrollerStyle"));
  gnustepPreferredStyle = own != nullptr ? method_getImplementation(own) : nullptr;
  objc::addOrReplaceMethod(meta, "preferredScrollerStyle", &preferredScrollerStyle);
}

}  // namespace macos
