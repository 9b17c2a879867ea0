#pragma once
// GIO, and with it GObject and GLib, loaded on first use rather than linked:
// the libraries GIO brings (dconf's client, libmount, libblkid, libselinux,
// PCRE2) then stay out of the scope that every symbol lookup of the launch
// walks, and a run that never asks a desktop setting or a file's type maps
// none of them. The functions the desktop-settings reader and the file
// types (FileTypes.h) use, typed as GIO's headers declare them.

#include "base/SharedLibrary.h"

#include <dconf.h>
#include <gio/gio.h>

namespace macos {

class GioLibrary {
 public:
  // The library, loaded on the first call; null when it cannot be loaded or
  // lacks a function (tried again on the next call). Never unloaded.
  static const GioLibrary* get();

  // GLib
  decltype(&::g_free) free;
  decltype(&::g_error_free) errorFree;
  decltype(&::g_get_user_config_dir) getUserConfigDir;
  decltype(&::g_key_file_new) keyFileNew;
  decltype(&::g_key_file_unref) keyFileUnref;
  decltype(&::g_key_file_load_from_file) keyFileLoadFromFile;
  decltype(&::g_key_file_get_value) keyFileGetValue;
  decltype(&::g_variant_unref) variantUnref;
  decltype(&::g_variant_is_of_type) variantIsOfType;
  decltype(&::g_variant_get_boolean) variantGetBoolean;
  decltype(&::g_variant_parse) variantParse;
  // GObject
  decltype(&::g_object_unref) objectUnref;
  // GIO
  decltype(&::g_settings_schema_source_get_default) settingsSchemaSourceGetDefault;
  decltype(&::g_settings_schema_source_lookup) settingsSchemaSourceLookup;
  decltype(&::g_settings_schema_unref) settingsSchemaUnref;
  decltype(&::g_settings_schema_has_key) settingsSchemaHasKey;
  decltype(&::g_settings_schema_get_key) settingsSchemaGetKey;
  decltype(&::g_settings_schema_key_unref) settingsSchemaKeyUnref;
  decltype(&::g_settings_schema_key_get_default_value) settingsSchemaKeyGetDefaultValue;
  decltype(&::g_file_new_for_path) fileNewForPath;
  decltype(&::g_file_query_info) fileQueryInfo;
  decltype(&::g_file_info_get_content_type) fileInfoGetContentType;
  decltype(&::g_content_type_get_mime_type) contentTypeGetMimeType;
  decltype(&::g_content_type_from_mime_type) contentTypeFromMimeType;
  decltype(&::g_content_type_get_description) contentTypeGetDescription;
  decltype(&::g_app_info_get_default_for_type) appInfoGetDefaultForType;
  decltype(&::g_app_info_get_display_name) appInfoGetDisplayName;

 private:
  GioLibrary();

  base::SharedLibrary library_;
};

// dconf's client library (it needs GIO), loaded with the first read of
// dconf's store.
class DconfLibrary {
 public:
  // As GioLibrary::get().
  static const DconfLibrary* get();

  decltype(&::dconf_client_new) clientNew;
  decltype(&::dconf_client_read) clientRead;

 private:
  DconfLibrary();

  base::SharedLibrary library_;
};

}  // namespace macos
