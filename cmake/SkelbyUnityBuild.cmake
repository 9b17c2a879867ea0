# Unity builds: each target's sources are compiled a few at a time as one
# unit (CMake's UNITY_BUILD), which parses the standard library's, GNUstep's
# and GoogleTest's headers once for the batch instead of once for each
# source. A fresh build on two cores spent most of its time in those headers.
#
# skelby_unity_build_exclusions()
#   Keeps out of the batches every source that sees Xlib's headers, directly
#   or through one of ours: their macros (None, Window, Status, Bool, ...)
#   would rename what the sources after them in the batch declare. Such a
#   source is compiled alone, as before. Called once, after every folder has
#   been added.
#
# Names a source keeps to itself (in an anonymous namespace, or static) are
# seen by the sources after it in its batch: two sources of a target must not
# give such helpers the same name.

set(SKELBY_UNITY_BATCH_SIZE 8)
option(SKELBY_UNITY_BUILD "Compile each target's sources in batches" ON)
if(SKELBY_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${SKELBY_UNITY_BATCH_SIZE})
endif()

set(SKELBY_XLIB_INCLUDE "#[ \t]*include[ \t]*<(X11/|gdk/gdkx|gtk/gtkx)")

# A pattern matching an #include line of any of the named headers.
function(skelby_include_pattern out names)
  string(REPLACE "." "\\." alternatives "${names}")
  string(REPLACE ";" "|" alternatives "${alternatives}")
  set(${out} "[\"/<](${alternatives})[\">]" PARENT_SCOPE)
endfunction()

# The file names of our headers that bring Xlib's macros, found by following
# #include lines from the headers that include Xlib's own.
function(skelby_headers_seeing_xlib out)
  file(GLOB_RECURSE headers LIST_DIRECTORIES false
    ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/tests/*.h)
  set(seeing "")
  foreach(header IN LISTS headers)
    file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include")
    set(includes_of_${header} "${includes}")
    if(includes MATCHES "${SKELBY_XLIB_INCLUDE}")
      get_filename_component(name ${header} NAME)
      list(APPEND seeing ${name})
    endif()
  endforeach()
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    skelby_include_pattern(pattern "${seeing}")
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      if(name IN_LIST seeing)
        continue()
      endif()
      if(includes_of_${header} MATCHES "${pattern}")
        list(APPEND seeing ${name})
        set(grown TRUE)
      endif()
    endforeach()
  endwhile()
  set(${out} ${seeing} PARENT_SCOPE)
endfunction()

function(skelby_sources_seeing_xlib_out_of_batches folder headers)
  skelby_include_pattern(pattern "${headers}")
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|c)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${folder}/${source})
      endif()
      # Made by the build (none of them sees Xlib).
      if(NOT EXISTS ${source})
        continue()
      endif()
      file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
      if(includes MATCHES "${SKELBY_XLIB_INCLUDE}" OR includes MATCHES "${pattern}")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    skelby_sources_seeing_xlib_out_of_batches(${subfolder} "${headers}")
  endforeach()
endfunction()

function(skelby_unity_build_exclusions)
  if(NOT SKELBY_UNITY_BUILD)
    return()
  endif()
  skelby_headers_seeing_xlib(headers)
  skelby_sources_seeing_xlib_out_of_batches(${CMAKE_SOURCE_DIR} "${headers}")
endfunction()
