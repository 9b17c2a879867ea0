#pragma once
// The application's one menu bar: File, Edit, View, Window and Help, each
// item known by its name. Built once, on the first call of the accessor.

#include "corvane/MenuItem.h"

#include <memory>
#include <string>

class MainMenuBar : public crv::MenuItem {
 public:
  MainMenuBar();

  void Untitled0();  // File
  void Untitled1();  // Edit
  void Untitled2();  // View
  void Untitled3();  // Window
  void Untitled4();  // Help

 private:
  void buildMenu(std::size_t position);
};

namespace shell {
// The one menu bar; the first call builds it. A failure while building
// propagates and leaves nothing stored, so a later call starts afresh.
std::shared_ptr<::MainMenuBar> MainMenuBar();
// The application that used the bar ends: its items carry the names, texts and
// actions that application gave them, so the next application builds its own.
void releaseMainMenuBar();
}  // namespace shell

// The localizable captions of the File and Edit menus (language "" is the user's).
namespace templateStrings {
std::string kFileClose(const std::string& language = "");
std::string kEditPreferences(const std::string& language = "");
std::string kEditSelectAll(const std::string& language = "");
}  // namespace templateStrings

// The declared document type "Text".
namespace FileTypeGroup1 {
struct FileType {
  std::string name, extensions, macType, macCreator, mimeType, conformsTo, identifier;
  bool imported = false;
};
// none before declareFileTypes() has run.
std::shared_ptr<const FileType> Text();
const std::vector<std::shared_ptr<const FileType>>& pAllFileTypes();
void declareFileTypes();
}  // namespace FileTypeGroup1
