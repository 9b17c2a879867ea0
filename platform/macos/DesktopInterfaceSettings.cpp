#include "macos/DesktopInterfaceSettings.h"

#include "macos/GioLibrary.h"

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

// Releases through the loaded library's function `Free`.
template <auto GioLibrary::*Free>
struct Release {
  template <typename T>
  void operator()(T* object) const {
    (GioLibrary::get().value()->*Free)(object);  // only on what the loaded library made
  }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, Release<&GioLibrary::settingsSchemaUnref>>;
using SchemaKeyPtr = std::unique_ptr<GSettingsSchemaKey, Release<&GioLibrary::settingsSchemaKeyUnref>>;
using VariantPtr = std::unique_ptr<GVariant, Release<&GioLibrary::variantUnref>>;
using KeyFilePtr = std::unique_ptr<GKeyFile, Release<&GioLibrary::keyFileUnref>>;
using TextPtr = std::unique_ptr<gchar, Release<&GioLibrary::free>>;

std::optional<bool> booleanOf(const GioLibrary& gio, const VariantPtr& value) {
  if (!value || !gio.variantIsOfType(value.get(), G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
  return gio.variantGetBoolean(value.get()) != FALSE;
}

// The schema's default, or none when the schema or its key is not
// installed. Read once per key: schemas are installed, not edited, while a
// program runs. Main thread.
std::optional<bool> schemaDefault(const GioLibrary& gio, const std::string& key) {
  static std::map<std::string, std::optional<bool>> answers;
  if (const auto known = answers.find(key); known != answers.end()) return known->second;
  std::optional<bool> answer;
  if (GSettingsSchemaSource* source = gio.settingsSchemaSourceGetDefault()) {
    const SchemaPtr schema{gio.settingsSchemaSourceLookup(source, kInterfaceSchema, TRUE)};
    if (schema && gio.settingsSchemaHasKey(schema.get(), key.c_str())) {
      const SchemaKeyPtr schemaKey{gio.settingsSchemaGetKey(schema.get(), key.c_str())};
      answer = booleanOf(gio, VariantPtr{gio.settingsSchemaKeyGetDefaultValue(schemaKey.get())});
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

std::filesystem::path keyFileFolder(const GioLibrary& gio) {
  return std::filesystem::path(gio.getUserConfigDir()) / "glib-2.0" / "settings";
}

// GSettings' key-file store: the value's text in the group of the schema's
// path, in the user's configuration folder.
std::optional<bool> keyFileValue(const GioLibrary& gio, const std::string& key) {
  const std::string file = (keyFileFolder(gio) / "keyfile").string();
  const KeyFilePtr keys{gio.keyFileNew()};
  if (!gio.keyFileLoadFromFile(keys.get(), file.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
  const TextPtr text{gio.keyFileGetValue(keys.get(), kInterfaceGroup, key.c_str(), nullptr)};
  if (!text) return std::nullopt;
  return booleanOf(gio, VariantPtr{gio.variantParse(G_VARIANT_TYPE_BOOLEAN, text.get(), nullptr, nullptr, nullptr)});
}

// dconf's store: the databases of the user's profile, locks honoured. The
// client notices a database rewritten by the dconf service on the next read.
// Without dconf's library the store holds nothing.
std::optional<bool> dconfValue(const GioLibrary& gio, const std::string& key) {
  const base::Result<const DconfLibrary*> dconf = DconfLibrary::get();
  if (!dconf) return std::nullopt;
  static DConfClient* const client = (*dconf)->clientNew();
  return booleanOf(gio, VariantPtr{(*dconf)->clientRead(client, (kInterfacePath + key).c_str())});
}

std::optional<bool> storedValue(const GioLibrary& gio, const std::string& key) {
  switch (storeInUse()) {
    case Store::KeyFile:
      return keyFileValue(gio, key);
    case Store::Dconf:
      return dconfValue(gio, key);
    case Store::Memory:
      break;
  }
  return std::nullopt;
}

// The folder whose files the store in use rewrites on a change (the dconf
// service replaces the user's database there); none for the memory store,
// or when GIO, and with it every store, is missing.
std::optional<std::filesystem::path> storeFolder() {
  const base::Result<const GioLibrary*> loaded = GioLibrary::get();
  if (!loaded) return std::nullopt;
  const GioLibrary* gio = *loaded;
  switch (storeInUse()) {
    case Store::KeyFile:
      return keyFileFolder(*gio);
    case Store::Dconf:
      return std::filesystem::path(gio->getUserConfigDir()) / "dconf";
    case Store::Memory:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> desktopInterfaceBoolean(const std::string& key) {
  const base::Result<const GioLibrary*> loaded = GioLibrary::get();
  if (!loaded) return std::nullopt;  // as with the schema not installed
  const GioLibrary* gio = *loaded;
  const std::optional<bool> fallback = schemaDefault(*gio, key);
  if (!fallback) return std::nullopt;
  return storedValue(*gio, key).value_or(*fallback);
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
