#include "DesktopMotion.h"

#include <gio/gio.h>

#include <memory>

namespace Pelkit {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kAnimationsKey = "enable-animations";

struct SchemaRelease {
  void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct ObjectRelease {
  void operator()(GSettings* settings) const { g_object_unref(settings); }
};

// The interface settings, looked up once: creating them for a schema that is
// not installed would abort the process, so the schema is checked first.
// Reads stay fresh, as the settings store answers each read itself.
GSettings* interfaceSettings() {
  static const std::unique_ptr<GSettings, ObjectRelease> settings = []() -> std::unique_ptr<GSettings, ObjectRelease> {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return nullptr;
    std::unique_ptr<GSettingsSchema, SchemaRelease> schema{
        g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE)};
    if (!schema || !g_settings_schema_has_key(schema.get(), kAnimationsKey)) return nullptr;
    return std::unique_ptr<GSettings, ObjectRelease>{g_settings_new_full(schema.get(), nullptr, nullptr)};
  }();
  return settings.get();
}

}  // namespace

bool desktopAsksToReduceMotion() {
  GSettings* settings = interfaceSettings();
  return settings != nullptr && !g_settings_get_boolean(settings, kAnimationsKey);
}

}  // namespace Pelkit
