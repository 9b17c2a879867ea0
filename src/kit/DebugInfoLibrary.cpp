/*
 * Opens libdw by its ABI name and binds the dwfl and dwarf functions the stack symbols call to
 * typed members; get hands out one instance that is never freed.
 */
#include "DebugInfoLibrary.h"

namespace Pelkit {
namespace {

// The name libdw's ABI has had since elfutils 0.137.
constexpr const char* kDebugInfoLibraryName = "libdw.so.1";

}  // namespace

// The library is opened from the member initializer first, so every bind below resolves in it; a
// missing function makes get answer an error and try again on a later call.
DebugInfoLibrary::DebugInfoLibrary() : library_(kDebugInfoLibraryName) {
  library_.bind(begin, "dwfl_begin");
  library_.bind(end, "dwfl_end");
  library_.bind(linuxProcFindElf, "dwfl_linux_proc_find_elf");
  library_.bind(standardFindDebuginfo, "dwfl_standard_find_debuginfo");
  library_.bind(linuxProcReport, "dwfl_linux_proc_report");
  library_.bind(reportEnd, "dwfl_report_end");
  library_.bind(addrModule, "dwfl_addrmodule");
  library_.bind(moduleInfo, "dwfl_module_info");
  library_.bind(moduleGetsrc, "dwfl_module_getsrc");
  library_.bind(moduleAddrdie, "dwfl_module_addrdie");
  library_.bind(moduleAddrname, "dwfl_module_addrname");
  library_.bind(lineinfo, "dwfl_lineinfo");
  library_.bind(lineCompDir, "dwfl_line_comp_dir");
  library_.bind(attr, "dwarf_attr");
  library_.bind(attrIntegrate, "dwarf_attr_integrate");
  library_.bind(diename, "dwarf_diename");
  library_.bind(filesrc, "dwarf_filesrc");
  library_.bind(formrefDie, "dwarf_formref_die");
  library_.bind(formstring, "dwarf_formstring");
  library_.bind(formudata, "dwarf_formudata");
  library_.bind(getscopes, "dwarf_getscopes");
  library_.bind(getscopesDie, "dwarf_getscopes_die");
  library_.bind(getsrcfiles, "dwarf_getsrcfiles");
  library_.bind(tag, "dwarf_tag");
}

base::Result<const DebugInfoLibrary*> DebugInfoLibrary::get() {
  // Never unloaded: a report may be made while the program ends.
  return base::loadedOnce([] { return static_cast<const DebugInfoLibrary*>(new DebugInfoLibrary); });
}

}  // namespace Pelkit
