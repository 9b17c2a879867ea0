# Run by the layering tests (see SkelbyLayers.cmake):
#   cmake -DCOMPILER=... -DPROBE_DIR=... -DALLOWED=<source> -DFORBIDDEN=<h;h...> -P LayeringProbe.cmake
# PROBE_DIR holds "includes" and "definitions", one per line. The allowed
# source must preprocess with them (every header it includes is found); each
# forbidden header must not be found.

file(STRINGS ${PROBE_DIR}/includes includes)
file(STRINGS ${PROBE_DIR}/definitions definitions)
set(flags -std=c++20 -E -o /dev/null)
foreach(directory IN LISTS includes)
  list(APPEND flags -I${directory})
endforeach()
foreach(definition IN LISTS definitions)
  list(APPEND flags -D${definition})
endforeach()

execute_process(COMMAND ${COMPILER} ${flags} ${ALLOWED}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The library's own source ${ALLOWED} does not find its headers on the include "
                      "path the probes use, so they would prove nothing:\n${errors}")
endif()

set(visible)
foreach(header IN LISTS FORBIDDEN)
  string(MAKE_C_IDENTIFIER ${header} name)
  set(probe ${PROBE_DIR}/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${probe}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  string(FIND "${errors}" "${header}: No such file or directory" missing)
  if(result EQUAL 0 OR missing EQUAL -1)
    list(APPEND visible ${header})
  endif()
endforeach()
if(visible)
  list(JOIN visible ", " shown)
  message(FATAL_ERROR "The library can include headers of a layer it must not see: ${shown}")
endif()
