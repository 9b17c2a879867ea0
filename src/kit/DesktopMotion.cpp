#include "DesktopMotion.h"

#include <dconf.h>
#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// The setting is read as GSettings answers it, without a GSettings object:
// making one starts GIO's worker threads and has dconf reach for the session
// bus to watch for changes, all for one Boolean read at launch. The value
// comes from the store GSettings would use (the key file that
// GSETTINGS_BACKEND=keyfile names, else dconf's databases, read by dconf's
// own client library from their files); a value that is absent or of
// another type gives the schema's default, as in GSettings.
namespace Pelkit {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kInterfaceGroup = "org/gnome/desktop/interface";
constexpr const char* kAnimationsKey = "enable-animations";
constexpr const char* kAnimationsPath = "/org/gnome/desktop/interface/enable-animations";

template <auto Free>
struct Release {
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, Release<g_settings_schema_unref>>;
using SchemaKeyPtr = std::unique_ptr<GSettingsSchemaKey, Release<g_settings_schema_key_unref>>;
using VariantPtr = std::unique_ptr<GVariant, Release<g_variant_unref>>;
using KeyFilePtr = std::unique_ptr<GKeyFile, Release<g_key_file_unref>>;
using TextPtr = std::unique_ptr<gchar, Release<g_free>>;

std::optional<bool> booleanOf(const VariantPtr& value) {
  if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
  return g_variant_get_boolean(value.get()) != FALSE;
}

// The schema's default (vendor overrides included), or none when the
// desktop's schema or its key is not installed. Read once: schemas are
// installed, not edited, while a program runs.
std::optional<bool> schemaDefault() {
  static const std::optional<bool> answer = []() -> std::optional<bool> {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return std::nullopt;
    const SchemaPtr schema{g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE)};
    if (!schema || !g_settings_schema_has_key(schema.get(), kAnimationsKey)) return std::nullopt;
    const SchemaKeyPtr key{g_settings_schema_get_key(schema.get(), kAnimationsKey)};
    return booleanOf(VariantPtr{g_settings_schema_key_get_default_value(key.get())});
  }();
  return answer;
}

// GSettings' key-file store: the value's text in the group of the schema's
// path, in the user's configuration folder.
std::optional<bool> keyFileValue() {
  const TextPtr file{g_build_filename(g_get_user_config_dir(), "glib-2.0", "settings", "keyfile", nullptr)};
  const KeyFilePtr keys{g_key_file_new()};
  if (!g_key_file_load_from_file(keys.get(), file.get(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
  const TextPtr text{g_key_file_get_value(keys.get(), kInterfaceGroup, kAnimationsKey, nullptr)};
  if (!text) return std::nullopt;
  return booleanOf(VariantPtr{g_variant_parse(G_VARIANT_TYPE_BOOLEAN, text.get(), nullptr, nullptr, nullptr)});
}

// dconf's store: the databases of the user's profile, locks honoured. The
// client notices a database rewritten by the dconf service on the next read.
std::optional<bool> dconfValue() {
  static DConfClient* const client = dconf_client_new();
  return booleanOf(VariantPtr{dconf_client_read(client, kAnimationsPath)});
}

std::optional<bool> storedValue() {
  const char* backend = std::getenv("GSETTINGS_BACKEND");
  const std::string name = backend != nullptr ? backend : "";
  if (name == "keyfile") return keyFileValue();
  if (name.empty() || name == "dconf") return dconfValue();
  return std::nullopt;  // the memory store, which holds nothing at launch
}

}  // namespace

bool desktopAsksToReduceMotion() {
  const std::optional<bool> fallback = schemaDefault();
  if (!fallback) return false;
  return !storedValue().value_or(*fallback);
}

}  // namespace Pelkit
