#include "StackSymbols.h"

#include "CrashReportText.h"
#include "DebugInfoLibrary.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Pelkit {
namespace {

struct DwflCloser {
  const DebugInfoLibrary* dw = nullptr;
  void operator()(Dwfl* dwfl) const { dw->end(dwfl); }
};
using DwflHandle = std::unique_ptr<Dwfl, DwflCloser>;

struct ScopesFree {
  void operator()(Dwarf_Die* scopes) const { std::free(scopes); }
};

// This process's modules, with their symbol tables and the debug
// information found beside them or in the system's debug folders.
DwflHandle openThisProcess(const DebugInfoLibrary& dw) {
  static char* debugInfoPath = nullptr;
  static const Dwfl_Callbacks callbacks = {dw.linuxProcFindElf, dw.standardFindDebuginfo, nullptr, &debugInfoPath};
  DwflHandle dwfl(dw.begin(&callbacks), DwflCloser{&dw});
  if (!dwfl) return DwflHandle(nullptr, DwflCloser{&dw});
  if (dw.linuxProcReport(dwfl.get(), getpid()) != 0 || dw.reportEnd(dwfl.get(), nullptr, nullptr) != 0) {
    return DwflHandle(nullptr, DwflCloser{&dw});
  }
  return dwfl;
}

std::string demangled(const char* name) {
  if (name == nullptr) return {};
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

const char* stringAttribute(const DebugInfoLibrary& dw, Dwarf_Die* die, unsigned int name) {
  Dwarf_Attribute attribute;
  return dw.formstring(dw.attrIntegrate(die, name, &attribute));
}

// The definition an entry stands for: an inlined or out-of-line instance
// names its abstract origin, a member's definition its declaration.
Dwarf_Die definitionOf(const DebugInfoLibrary& dw, Dwarf_Die* die) {
  Dwarf_Die current = *die;
  for (int hops = 0; hops < 8; ++hops) {
    Dwarf_Attribute attribute;
    Dwarf_Die next;
    Dwarf_Attribute* link = dw.attr(&current, DW_AT_abstract_origin, &attribute);
    if (link == nullptr) link = dw.attr(&current, DW_AT_specification, &attribute);
    if (link == nullptr || dw.formrefDie(link, &next) == nullptr) break;
    current = next;
  }
  return current;
}

// "ns::Class::name", from the namespaces and classes around the definition,
// for entries that carry no linkage name (functions of an unnamed namespace).
std::string qualifiedName(const DebugInfoLibrary& dw, Dwarf_Die* die) {
  Dwarf_Die definition = definitionOf(dw, die);
  const char* name = dw.diename(&definition);
  if (name == nullptr) return {};
  std::string qualified = name;
  Dwarf_Die* parents = nullptr;
  const int count = dw.getscopesDie(&definition, &parents);
  const std::unique_ptr<Dwarf_Die, ScopesFree> owned(parents);
  for (int i = 1; i < count; ++i) {
    const int tag = dw.tag(&parents[i]);
    if (tag != DW_TAG_namespace && tag != DW_TAG_class_type && tag != DW_TAG_structure_type) continue;
    const char* scope = dw.diename(&parents[i]);
    qualified = std::string(scope != nullptr ? scope : "(anonymous namespace)") + "::" + qualified;
  }
  return qualified;
}

// The function of a subprogram or inlined-subroutine entry, in full when the
// entry carries its linkage name.
std::string functionOf(const DebugInfoLibrary& dw, Dwarf_Die* die) {
  if (const char* linkage = stringAttribute(dw, die, DW_AT_linkage_name)) return demangled(linkage);
  if (const char* linkage = stringAttribute(dw, die, DW_AT_MIPS_linkage_name)) return demangled(linkage);
  return qualifiedName(dw, die);
}

// A source file as the debug information names it, made absolute from the
// folder it was compiled in. The compiler cache may have compiled the unit in
// another checkout of this machine, laid out as this one (it hashes paths
// relative to the checkout): a file of that checkout's is this one's.
std::string sourceFile(const char* name, const char* compileFolder) {
  if (name == nullptr) return {};
  std::filesystem::path file(name);
  if (compileFolder == nullptr) return file.string();
  if (!file.is_absolute()) file = std::filesystem::path(compileFolder) / file;
  const std::filesystem::path inFolder = file.lexically_relative(compileFolder);
  if (inFolder.empty()) return file.string();
  const std::filesystem::path here = (std::filesystem::path(SKELBY_BUILD_ROOT) / inFolder).lexically_normal();
  std::error_code missing;
  return std::filesystem::exists(here, missing) ? here.string() : file.string();
}

const char* compileFolderOf(const DebugInfoLibrary& dw, Dwarf_Die* compileUnit) {
  Dwarf_Attribute attribute;
  return dw.formstring(dw.attr(compileUnit, DW_AT_comp_dir, &attribute));
}

// Where an inlined subroutine was called from.
void callSite(const DebugInfoLibrary& dw, Dwarf_Die* compileUnit, Dwarf_Die* inlined, std::string& file, int& line) {
  Dwarf_Attribute attribute;
  Dwarf_Word fileIndex = 0, lineNumber = 0;
  file.clear();
  line = 0;
  Dwarf_Files* files = nullptr;
  std::size_t count = 0;
  if (dw.formudata(dw.attr(inlined, DW_AT_call_file, &attribute), &fileIndex) == 0 &&
      dw.getsrcfiles(compileUnit, &files, &count) == 0 && fileIndex < count) {
    file = sourceFile(dw.filesrc(files, fileIndex, nullptr, nullptr), compileFolderOf(dw, compileUnit));
  }
  if (dw.formudata(dw.attr(inlined, DW_AT_call_line, &attribute), &lineNumber) == 0) {
    line = static_cast<int>(lineNumber);
  }
}

void describe(const DebugInfoLibrary& dw, Dwfl* dwfl, Dwarf_Addr returnAddress, std::vector<std::string>& lines) {
  // The call itself lies just before the address it returns to.
  const Dwarf_Addr pc = returnAddress - 1;
  StackFrameSource frame;
  frame.offset = returnAddress;
  Dwfl_Module* module = dw.addrModule(dwfl, pc);
  if (module == nullptr) {
    lines.push_back(stackFrameLine(frame, SKELBY_SOURCE_ROOT));
    return;
  }
  Dwarf_Addr start = 0;
  if (const char* path = dw.moduleInfo(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr)) {
    frame.module = std::filesystem::path(path).filename().string();
  }
  frame.offset = returnAddress - start;
  if (Dwfl_Line* line = dw.moduleGetsrc(module, pc)) {
    int number = 0;
    if (const char* file = dw.lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
      frame.file = sourceFile(file, dw.lineCompDir(line));
      frame.line = number;
    }
  }
  // The scopes around the address, innermost first: each inlined function
  // is a frame, up to the function the code was compiled into.
  Dwarf_Addr bias = 0;
  Dwarf_Die* compileUnit = dw.moduleAddrdie(module, pc, &bias);
  Dwarf_Die* found = nullptr;
  const int foundCount = compileUnit != nullptr ? dw.getscopes(compileUnit, pc - bias, &found) : 0;
  const std::unique_ptr<Dwarf_Die, ScopesFree> innermost(found);
  // The entries that hold the innermost one, as the compiled code nests them.
  Dwarf_Die* chain = nullptr;
  const int count = foundCount > 0 ? dw.getscopesDie(&found[0], &chain) : 0;
  const std::unique_ptr<Dwarf_Die, ScopesFree> scopes(chain);
  for (int i = 0; i < count; ++i) {
    Dwarf_Die* scope = &chain[i];
    const int tag = dw.tag(scope);
    if (tag == DW_TAG_subprogram) {
      // The compiled function: the symbol table names it in full.
      frame.function = demangled(dw.moduleAddrname(module, pc));
      if (frame.function.empty()) frame.function = functionOf(dw, scope);
      break;
    }
    if (tag != DW_TAG_inlined_subroutine) continue;
    frame.function = functionOf(dw, scope);
    lines.push_back(stackFrameLine(frame, SKELBY_SOURCE_ROOT));
    callSite(dw, compileUnit, scope, frame.file, frame.line);
  }
  // Without debug information: the symbol table's name, if any.
  if (frame.function.empty() || count == 0) frame.function = demangled(dw.moduleAddrname(module, pc));
  lines.push_back(stackFrameLine(frame, SKELBY_SOURCE_ROOT));
}

}  // namespace

std::vector<std::string> describeReturnAddresses(std::span<void* const> addresses) {
  // Without libdw the report names the frames by address alone.
  const base::Result<const DebugInfoLibrary*> dw = DebugInfoLibrary::get();
  if (!dw) return {};
  const DwflHandle dwfl = openThisProcess(**dw);
  if (!dwfl) return {};
  std::vector<std::string> lines;
  for (void* address : addresses) describe(**dw, dwfl.get(), reinterpret_cast<Dwarf_Addr>(address), lines);
  return lines;
}

}  // namespace Pelkit
