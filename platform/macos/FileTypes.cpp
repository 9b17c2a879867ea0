/*
 * Answers file-type questions through GIO's loaded functions. Each call first gets the library and
 * returns a fallback when it is absent. Every object, string and error GIO hands back goes into a
 * unique_ptr whose deleter frees it through that same library.
 */
#include "FileTypes.h"

#include "GioLibrary.h"

#include <memory>

namespace macos {
namespace {

// Releases through GIO's loaded function; used only once GIO is loaded.
struct ObjectUnref {
  // unique_ptr skips its deleter for a null pointer, so these run only on what GIO actually
  // returned.
  void operator()(gpointer object) const { GioLibrary::get()->objectUnref(object); }
};
struct TextFree {
  void operator()(gchar* text) const { GioLibrary::get()->free(text); }
};
struct ErrorFree {
  void operator()(GError* error) const { GioLibrary::get()->errorFree(error); }
};

template <typename T>
using GOwned = std::unique_ptr<T, ObjectUnref>;
using GText = std::unique_ptr<gchar, TextFree>;

}  // namespace

std::string contentTypeOf(const std::filesystem::path& file) {
  const GioLibrary* gio = GioLibrary::get();
  if (gio == nullptr) return kUnknownContentType;
  // The handle is declared before info, so info is released first.
  const GOwned<GFile> handle(gio->fileNewForPath(file.c_str()));
  GError* failure = nullptr;
  const GOwned<GFileInfo> info(gio->fileQueryInfo(handle.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                  G_FILE_QUERY_INFO_NONE, nullptr, &failure));
  // The error is owned so that it is freed on every path; its message is not used.
  const std::unique_ptr<GError, ErrorFree> error(failure);
  // A failed query leaves info null, which ends in kUnknownContentType.
  const char* type = info ? gio->fileInfoGetContentType(info.get()) : nullptr;
  if (type == nullptr) return kUnknownContentType;
  // When GIO knows no MIME type for the content type, the content type itself is returned.
  const GText mime(gio->contentTypeGetMimeType(type));
  return mime ? std::string(mime.get()) : std::string(type);
}

std::string contentTypeDescription(const std::string& mimeType) {
  const GioLibrary* gio = GioLibrary::get();
  if (gio == nullptr) return mimeType;
  // Each step that yields nothing answers with mimeType unchanged.
  const GText type(gio->contentTypeFromMimeType(mimeType.c_str()));
  if (!type) return mimeType;
  const GText description(gio->contentTypeGetDescription(type.get()));
  return description ? std::string(description.get()) : mimeType;
}

base::Result<std::optional<std::string>> defaultHandlerName(const std::string& mimeType) {
  const GioLibrary* gio = GioLibrary::get();
  if (gio == nullptr) return base::Error("The desktop's programs for a file type cannot be asked: GIO is missing.");
  const GText type(gio->contentTypeFromMimeType(mimeType.c_str()));
  const GOwned<GAppInfo> handler(type ? gio->appInfoGetDefaultForType(type.get(), FALSE) : nullptr);
  // An unknown MIME type and a type without a default program both give an empty optional, not an
  // error.
  if (!handler) return std::optional<std::string>();
  // The name is copied into the string before handler releases the application info at the end of
  // the scope.
  return std::optional<std::string>(gio->appInfoGetDisplayName(handler.get()));
}

}  // namespace macos
