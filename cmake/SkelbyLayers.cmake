# The layers, as the build sees them.
#
# skelby_public_headers(<target> <prefix> [HEADERS header ...])
#   Makes the headers of <target> (those in the calling folder) includable as
#   "<prefix>/<header>", from an include root of the target's own in the build
#   tree that holds this folder alone, or only the listed headers of it. A
#   library therefore sees the headers of what it links and nothing else: the
#   bridge sees no kit header, and a logic library, which links no platform
#   library, sees no platform header (a logic library of a platform folder
#   lists its pure headers).
#
# skelby_layering_checks()
#   Registers one test per library that must not see a layer: every "*_logic"
#   library (no header of objc/, macos/ or corvane/ beyond the pure ones) and
#   every library of the bridge (no header of the kit or above). Each test
#   preprocesses the library's first source against the library's real
#   include path, which must succeed, and one probe per forbidden header, each
#   of which must fail because the header is not found. Called once, after
#   every folder has been added.

function(skelby_public_headers target prefix)
  cmake_parse_arguments(H "" "" "HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  # A fresh root on every configure, so a header taken off the list is gone.
  file(REMOVE_RECURSE ${root})
  if(H_HEADERS)
    file(MAKE_DIRECTORY ${root}/${prefix})
    foreach(header IN LISTS H_HEADERS)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${prefix}/${header} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${root}/${prefix} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Headers that exist and that the library must not be able to include, one
# from each layer it stands below.
set(SKELBY_PLATFORM_PROBES objc/Runtime.h macos/DisplayServices.h corvane/WindowObject.h)
set(SKELBY_ABOVE_BRIDGE_PROBES kit/Formatting.h kit/LaunchSetup.h services/NotificationBus.h)

function(skelby_layering_check target)
  cmake_parse_arguments(C "" "" "FORBIDDEN" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(GET sources 0 first)
  if(NOT IS_ABSOLUTE ${first})
    set(first ${folder}/${first})
  endif()
  # The include path and definitions the library is really compiled with, its
  # links' usage requirements included, one per line.
  set(probes ${CMAKE_BINARY_DIR}/layering/${target})
  file(GENERATE OUTPUT ${probes}/includes CONTENT
    "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\n>\n")
  file(GENERATE OUTPUT ${probes}/definitions CONTENT
    "$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,\n>\n")
  add_test(NAME layering.${target}
    COMMAND ${CMAKE_COMMAND}
      -DCOMPILER=${CMAKE_CXX_COMPILER}
      -DPROBE_DIR=${probes}
      -DALLOWED=${first}
      "-DFORBIDDEN=${C_FORBIDDEN}"
      -P ${CMAKE_SOURCE_DIR}/cmake/LayeringProbe.cmake)
  set_tests_properties(layering.${target} PROPERTIES LABELS unit TIMEOUT 60)
endfunction()

# The folders that hold targets, lowest layer first: depth first, in the order
# they were added.
function(skelby_folders_in_order folder result)
  set(folders ${folder})
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    skelby_folders_in_order(${child} more)
    list(APPEND folders ${more})
  endforeach()
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

# The targets of `folder` and the folders below it, in the same order.
function(skelby_targets_below folder result)
  skelby_folders_in_order(${folder} folders)
  set(targets)
  foreach(each IN LISTS folders)
    get_property(here DIRECTORY ${each} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${here})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# A library built for tests alone: every source of it lies in a tests/ or
# bench/ folder.
function(skelby_is_test_helper target result)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(helper TRUE)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${folder}/${source})
    endif()
    file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
    if(NOT source MATCHES "(^|/)(tests|bench)/")
      set(helper FALSE)
    endif()
  endforeach()
  set(${result} ${helper} PARENT_SCOPE)
endfunction()

function(skelby_refuse_upward_links targets)
  skelby_folders_in_order(${CMAKE_SOURCE_DIR} folders)
  set(problems)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    skelby_is_test_helper(${target} helper)
    if(helper)
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    list(FIND folders ${folder} rank)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      if(NOT TARGET "${link}")
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      get_target_property(link_type ${link} TYPE)
      if(imported OR NOT link_type STREQUAL "STATIC_LIBRARY")
        continue()
      endif()
      get_target_property(link_folder ${link} SOURCE_DIR)
      # A library the top-level build links into every target (the
      # sanitizers' default options) belongs to no layer.
      if(link_folder STREQUAL CMAKE_SOURCE_DIR)
        continue()
      endif()
      list(FIND folders ${link_folder} link_rank)
      skelby_is_test_helper(${link} link_helper)
      file(RELATIVE_PATH link_where ${CMAKE_SOURCE_DIR} ${link_folder})
      if(link_helper)
        list(APPEND problems "${target} links the test helper ${link}")
      elseif(link_rank GREATER rank)
        list(APPEND problems "${target} links ${link} of ${link_where}, a layer above its own")
      elseif(target MATCHES "_logic$" AND NOT link MATCHES "_logic$" AND NOT link STREQUAL "platform_base")
        list(APPEND problems "${target} is pure logic and links the platform library ${link}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Upward links between the layers:\n  ${text}")
  endif()
endfunction()

function(skelby_layering_checks)
  skelby_targets_below(${CMAKE_SOURCE_DIR} targets)
  skelby_refuse_upward_links("${targets}")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    set(forbidden)
    if(target MATCHES "_logic$")
      list(APPEND forbidden ${SKELBY_PLATFORM_PROBES})
    endif()
    if(target MATCHES "^bridge(_|$)")
      list(APPEND forbidden ${SKELBY_ABOVE_BRIDGE_PROBES})
    endif()
    if(forbidden)
      skelby_layering_check(${target} FORBIDDEN ${forbidden})
    endif()
  endforeach()
endfunction()
