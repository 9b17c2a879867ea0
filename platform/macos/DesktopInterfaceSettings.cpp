#include "macos/DesktopInterfaceSettings.h"

#include <dconf.h>
#include <gio/gio.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace macos {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kInterfaceGroup = "org/gnome/desktop/interface";
constexpr const char* kInterfacePath = "/org/gnome/desktop/interface/";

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

// The schema's default, or none when the schema or its key is not
// installed. Read once per key: schemas are installed, not edited, while a
// program runs. Main thread.
std::optional<bool> schemaDefault(const std::string& key) {
  static std::map<std::string, std::optional<bool>> answers;
  if (const auto known = answers.find(key); known != answers.end()) return known->second;
  std::optional<bool> answer;
  if (GSettingsSchemaSource* source = g_settings_schema_source_get_default()) {
    const SchemaPtr schema{g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE)};
    if (schema && g_settings_schema_has_key(schema.get(), key.c_str())) {
      const SchemaKeyPtr schemaKey{g_settings_schema_get_key(schema.get(), key.c_str())};
      answer = booleanOf(VariantPtr{g_settings_schema_key_get_default_value(schemaKey.get())});
    }
  }
  answers.emplace(key, answer);
  return answer;
}

enum class Store { KeyFile, Dconf, Memory };

Store storeInUse() {
  const char* backend = std::getenv("GSETTINGS_BACKEND");
  const std::string name = backend != nullptr ? backend : "";
  if (name == "keyfile") return Store::KeyFile;
  if (name.empty() || name == "dconf") return Store::Dconf;
  return Store::Memory;  // holds nothing at launch
}

std::filesystem::path keyFileFolder() {
  return std::filesystem::path(g_get_user_config_dir()) / "glib-2.0" / "settings";
}

// GSettings' key-file store: the value's text in the group of the schema's
// path, in the user's configuration folder.
std::optional<bool> keyFileValue(const std::string& key) {
  const std::string file = (keyFileFolder() / "keyfile").string();
  const KeyFilePtr keys{g_key_file_new()};
  if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
  const TextPtr text{g_key_file_get_value(keys.get(), kInterfaceGroup, key.c_str(), nullptr)};
  if (!text) return std::nullopt;
  return booleanOf(VariantPtr{g_variant_parse(G_VARIANT_TYPE_BOOLEAN, text.get(), nullptr, nullptr, nullptr)});
}

// dconf's store: the databases of the user's profile, locks honoured. The
// client notices a database rewritten by the dconf service on the next read.
std::optional<bool> dconfValue(const std::string& key) {
  static DConfClient* const client = dconf_client_new();
  return booleanOf(VariantPtr{dconf_client_read(client, (kInterfacePath + key).c_str())});
}

std::optional<bool> storedValue(const std::string& key) {
  switch (storeInUse()) {
    case Store::KeyFile:
      return keyFileValue(key);
    case Store::Dconf:
      return dconfValue(key);
    case Store::Memory:
      break;
  }
  return std::nullopt;
}

// The folder whose files the store in use rewrites on a change (the dconf
// service replaces the user's database there); none for the memory store.
std::optional<std::filesystem::path> storeFolder() {
  switch (storeInUse()) {
    case Store::KeyFile:
      return keyFileFolder();
    case Store::Dconf:
      return std::filesystem::path(g_get_user_config_dir()) / "dconf";
    case Store::Memory:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> desktopInterfaceBoolean(const std::string& key) {
  const std::optional<bool> fallback = schemaDefault(key);
  if (!fallback) return std::nullopt;
  return storedValue(key).value_or(*fallback);
}

DesktopInterfaceWatch::DesktopInterfaceWatch(std::function<void()> maybeChanged)
    : maybeChanged_(std::move(maybeChanged)) {
  if (!storeFolder()) return;
  descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) return;
  armFolders();
  watch_ = std::make_unique<DescriptorWatch>(descriptor_, DescriptorWatch::Readiness::Readable,
                                             [this] { readEvents(); });
}

DesktopInterfaceWatch::~DesktopInterfaceWatch() {
  watch_.reset();
  if (descriptor_ >= 0) close(descriptor_);
}

// The store's folder when it exists, else the nearest folder above it that
// does, where the store's folder will appear (a new user's store is made by
// the first change). Watching a folder twice keeps one watch.
void DesktopInterfaceWatch::armFolders() {
  std::filesystem::path folder = *storeFolder();
  std::error_code error;
  while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path()) folder = folder.parent_path();
  inotify_add_watch(descriptor_, folder.c_str(),
                    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB);
}

void DesktopInterfaceWatch::readEvents() {
  // The events only say "look again".
  alignas(inotify_event) char buffer[4096];
  while (read(descriptor_, buffer, sizeof buffer) > 0) {
  }
  armFolders();
  maybeChanged_();
}

}  // namespace macos
