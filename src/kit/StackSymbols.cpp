#include "StackSymbols.h"

#include "CrashReportText.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Pelkit {
namespace {

struct DwflCloser {
  void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};
using DwflHandle = std::unique_ptr<Dwfl, DwflCloser>;

struct ScopesFree {
  void operator()(Dwarf_Die* scopes) const { std::free(scopes); }
};

// This process's modules, with their symbol tables and the debug
// information found beside them or in the system's debug folders.
DwflHandle openThisProcess() {
  static char* debugInfoPath = nullptr;
  static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
                                           &debugInfoPath};
  DwflHandle dwfl(dwfl_begin(&callbacks));
  if (!dwfl) return nullptr;
  if (dwfl_linux_proc_report(dwfl.get(), getpid()) != 0) return nullptr;
  if (dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0) return nullptr;
  return dwfl;
}

std::string demangled(const char* name) {
  if (name == nullptr) return {};
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

const char* stringAttribute(Dwarf_Die* die, unsigned int name) {
  Dwarf_Attribute attribute;
  return dwarf_formstring(dwarf_attr_integrate(die, name, &attribute));
}

// The definition an entry stands for: an inlined or out-of-line instance
// names its abstract origin, a member's definition its declaration.
Dwarf_Die definitionOf(Dwarf_Die* die) {
  Dwarf_Die current = *die;
  for (int hops = 0; hops < 8; ++hops) {
    Dwarf_Attribute attribute;
    Dwarf_Die next;
    Dwarf_Attribute* link = dwarf_attr(&current, DW_AT_abstract_origin, &attribute);
    if (link == nullptr) link = dwarf_attr(&current, DW_AT_specification, &attribute);
    if (link == nullptr || dwarf_formref_die(link, &next) == nullptr) break;
    current = next;
  }
  return current;
}

// "ns::Class::name", from the namespaces and classes around the definition,
// for entries that carry no linkage name (functions of an unnamed namespace).
std::string qualifiedName(Dwarf_Die* die) {
  Dwarf_Die definition = definitionOf(die);
  const char* name = dwarf_diename(&definition);
  if (name == nullptr) return {};
  std::string qualified = name;
  Dwarf_Die* parents = nullptr;
  const int count = dwarf_getscopes_die(&definition, &parents);
  const std::unique_ptr<Dwarf_Die, ScopesFree> owned(parents);
  for (int i = 1; i < count; ++i) {
    const int tag = dwarf_tag(&parents[i]);
    if (tag != DW_TAG_namespace && tag != DW_TAG_class_type && tag != DW_TAG_structure_type) continue;
    const char* scope = dwarf_diename(&parents[i]);
    qualified = std::string(scope != nullptr ? scope : "(anonymous namespace)") + "::" + qualified;
  }
  return qualified;
}

// The function of a subprogram or inlined-subroutine entry, in full when the
// entry carries its linkage name.
std::string functionOf(Dwarf_Die* die) {
  if (const char* linkage = stringAttribute(die, DW_AT_linkage_name)) return demangled(linkage);
  if (const char* linkage = stringAttribute(die, DW_AT_MIPS_linkage_name)) return demangled(linkage);
  return qualifiedName(die);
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

const char* compileFolderOf(Dwarf_Die* compileUnit) {
  Dwarf_Attribute attribute;
  return dwarf_formstring(dwarf_attr(compileUnit, DW_AT_comp_dir, &attribute));
}

// Where an inlined subroutine was called from.
void callSite(Dwarf_Die* compileUnit, Dwarf_Die* inlined, std::string& file, int& line) {
  Dwarf_Attribute attribute;
  Dwarf_Word fileIndex = 0, lineNumber = 0;
  file.clear();
  line = 0;
  Dwarf_Files* files = nullptr;
  std::size_t count = 0;
  if (dwarf_formudata(dwarf_attr(inlined, DW_AT_call_file, &attribute), &fileIndex) == 0 &&
      dwarf_getsrcfiles(compileUnit, &files, &count) == 0 && fileIndex < count) {
    file = sourceFile(dwarf_filesrc(files, fileIndex, nullptr, nullptr), compileFolderOf(compileUnit));
  }
  if (dwarf_formudata(dwarf_attr(inlined, DW_AT_call_line, &attribute), &lineNumber) == 0) {
    line = static_cast<int>(lineNumber);
  }
}

void describe(Dwfl* dwfl, Dwarf_Addr returnAddress, std::vector<std::string>& lines) {
  // The call itself lies just before the address it returns to.
  const Dwarf_Addr pc = returnAddress - 1;
  StackFrameSource frame;
  frame.offset = returnAddress;
  Dwfl_Module* module = dwfl_addrmodule(dwfl, pc);
  if (module == nullptr) {
    lines.push_back(stackFrameLine(frame, SKELBY_SOURCE_ROOT));
    return;
  }
  Dwarf_Addr start = 0;
  if (const char* path = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr)) {
    frame.module = std::filesystem::path(path).filename().string();
  }
  frame.offset = returnAddress - start;
  if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
    int number = 0;
    if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
      frame.file = sourceFile(file, dwfl_line_comp_dir(line));
      frame.line = number;
    }
  }
  // The scopes around the address, innermost first: each inlined function
  // is a frame, up to the function the code was compiled into.
  Dwarf_Addr bias = 0;
  Dwarf_Die* compileUnit = dwfl_module_addrdie(module, pc, &bias);
  Dwarf_Die* found = nullptr;
  const int foundCount = compileUnit != nullptr ? dwarf_getscopes(compileUnit, pc - bias, &found) : 0;
  const std::unique_ptr<Dwarf_Die, ScopesFree> innermost(found);
  // The entries that hold the innermost one, as the compiled code nests them.
  Dwarf_Die* chain = nullptr;
  const int count = foundCount > 0 ? dwarf_getscopes_die(&found[0], &chain) : 0;
  const std::unique_ptr<Dwarf_Die, ScopesFree> scopes(chain);
  for (int i = 0; i < count; ++i) {
    Dwarf_Die* scope = &chain[i];
    const int tag = dwarf_tag(scope);
    if (tag == DW_TAG_subprogram) {
      // The compiled function: the symbol table names it in full.
      frame.function = demangled(dwfl_module_addrname(module, pc));
      if (frame.function.empty()) frame.function = functionOf(scope);
      break;
    }
    if (tag != DW_TAG_inlined_subroutine) continue;
    frame.function = functionOf(scope);
    lines.push_back(stackFrameLine(frame, SKELBY_SOURCE_ROOT));
    callSite(compileUnit, scope, frame.file, frame.line);
  }
  // Without debug information: the symbol table's name, if any.
  if (frame.function.empty() || count == 0) frame.function = demangled(dwfl_module_addrname(module, pc));
  lines.push_back(stackFrameLine(frame, SKELBY_SOURCE_ROOT));
}

}  // namespace

std::vector<std::string> describeReturnAddresses(std::span<void* const> addresses) {
  const DwflHandle dwfl = openThisProcess();
  if (!dwfl) return {};
  std::vector<std::string> lines;
  for (void* address : addresses) describe(dwfl.get(), reinterpret_cast<Dwarf_Addr>(address), lines);
  return lines;
}

}  // namespace Pelkit
