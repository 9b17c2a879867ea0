/*
 * Loads GIO and dconf's client library at run time, each at most once per success, and binds the
 * functions callers use into typed pointers. Each constructor opens its library by name and then
 * binds every member to the symbol of the same function. Each get passes base::loadedOnce a lambda
 * that makes the object with new. The object is never deleted, so its library_ handle and the
 * pointers bound through it stay valid for the rest of the run.
 */
#include "macos/GioLibrary.h"

namespace macos {
namespace {

// The names the libraries' ABIs have had since GLib 2.0 and dconf 0.13. A
// lookup in GIO's handle also finds what GObject and GLib, which it needs,
// define.
constexpr const char* kGioLibraryName = "libgio-2.0.so.0";
// Opened by its own handle: nothing in this file loads it together with GIO.
constexpr const char* kDconfLibraryName = "libdconf.so.1";

}  // namespace

// library_ is opened before any bind runs, since members are initialised before the constructor
// body; each bind is given one member and the name of the symbol whose type that member was
// declared with.
GioLibrary::GioLibrary() : library_(kGioLibraryName) {
  library_.bind(free, "g_free");
  library_.bind(errorFree, "g_error_free");
  library_.bind(getUserConfigDir, "g_get_user_config_dir");
  library_.bind(keyFileNew, "g_key_file_new");
  library_.bind(keyFileUnref, "g_key_file_unref");
  library_.bind(keyFileLoadFromFile, "g_key_file_load_from_file");
  library_.bind(keyFileGetValue, "g_key_file_get_value");
  library_.bind(variantUnref, "g_variant_unref");
  library_.bind(variantIsOfType, "g_variant_is_of_type");
  library_.bind(variantGetBoolean, "g_variant_get_boolean");
  library_.bind(variantParse, "g_variant_parse");
  library_.bind(objectUnref, "g_object_unref");
  library_.bind(settingsSchemaSourceGetDefault, "g_settings_schema_source_get_default");
  library_.bind(settingsSchemaSourceLookup, "g_settings_schema_source_lookup");
  library_.bind(settingsSchemaUnref, "g_settings_schema_unref");
  library_.bind(settingsSchemaHasKey, "g_settings_schema_has_key");
  library_.bind(settingsSchemaGetKey, "g_settings_schema_get_key");
  library_.bind(settingsSchemaKeyUnref, "g_settings_schema_key_unref");
  library_.bind(settingsSchemaKeyGetDefaultValue, "g_settings_schema_key_get_default_value");
  library_.bind(fileNewForPath, "g_file_new_for_path");
  library_.bind(fileQueryInfo, "g_file_query_info");
  library_.bind(fileInfoGetContentType, "g_file_info_get_content_type");
  library_.bind(contentTypeGetMimeType, "g_content_type_get_mime_type");
  library_.bind(contentTypeFromMimeType, "g_content_type_from_mime_type");
  library_.bind(contentTypeGetDescription, "g_content_type_get_description");
  library_.bind(appInfoGetDefaultForType, "g_app_info_get_default_for_type");
  library_.bind(appInfoGetDisplayName, "g_app_info_get_display_name");
}

// Both never unloaded: GObject types cannot be.
base::Result<const GioLibrary*> GioLibrary::get() {
  // The cast makes the lambda return the same pointer type that get hands on.
  return base::loadedOnce([] { return static_cast<const GioLibrary*>(new GioLibrary); });
}

// This constructor does not load GioLibrary: the two classes are got independently of each other.
DconfLibrary::DconfLibrary() : library_(kDconfLibraryName) {
  library_.bind(clientNew, "dconf_client_new");
  library_.bind(clientRead, "dconf_client_read");
}

base::Result<const DconfLibrary*> DconfLibrary::get() {
  return base::loadedOnce([] { return static_cast<const DconfLibrary*>(new DconfLibrary); });
}

}  // namespace macos
