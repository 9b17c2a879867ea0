#pragma once
// libdw, loaded the first time a crash report names the frames of a stack
// rather than at start-up: a run that reports nothing maps neither it nor
// libelf, and the dynamic linker's symbol lookups at launch walk two
// libraries fewer. The functions the stack symbols use, typed as libdw's
// headers declare them. Internal to StackSymbols.

#include "base/SharedLibrary.h"

#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>

namespace Pelkit {

class DebugInfoLibrary {
 public:
  // The library, loaded on the first call; the reason when it cannot be
  // loaded or lacks a function (tried again on the next call).
  static base::Result<const DebugInfoLibrary*> get();

  decltype(&::dwfl_begin) begin;
  decltype(&::dwfl_end) end;
  decltype(&::dwfl_linux_proc_find_elf) linuxProcFindElf;
  decltype(&::dwfl_standard_find_debuginfo) standardFindDebuginfo;
  decltype(&::dwfl_linux_proc_report) linuxProcReport;
  decltype(&::dwfl_report_end) reportEnd;
  decltype(&::dwfl_addrmodule) addrModule;
  decltype(&::dwfl_module_info) moduleInfo;
  decltype(&::dwfl_module_getsrc) moduleGetsrc;
  decltype(&::dwfl_module_addrdie) moduleAddrdie;
  decltype(&::dwfl_module_addrname) moduleAddrname;
  decltype(&::dwfl_lineinfo) lineinfo;
  decltype(&::dwfl_line_comp_dir) lineCompDir;
  decltype(&::dwarf_attr) attr;
  decltype(&::dwarf_attr_integrate) attrIntegrate;
  decltype(&::dwarf_diename) diename;
  decltype(&::dwarf_filesrc) filesrc;
  decltype(&::dwarf_formref_die) formrefDie;
  decltype(&::dwarf_formstring) formstring;
  decltype(&::dwarf_formudata) formudata;
  decltype(&::dwarf_getscopes) getscopes;
  decltype(&::dwarf_getscopes_die) getscopesDie;
  decltype(&::dwarf_getsrcfiles) getsrcfiles;
  decltype(&::dwarf_tag) tag;

 private:
  DebugInfoLibrary();

  base::SharedLibrary library_;
};

}  // namespace Pelkit
