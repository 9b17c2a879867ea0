# The application: Skelby.app with its executable, Info property list and resources.
set(SKELBY_RESOURCE_DIR ${SKELBY_BUNDLE_DIR}/Resources)
configure_file(${CMAKE_SOURCE_DIR}/bundle/Info-gnustep.plist.in ${SKELBY_RESOURCE_DIR}/Info-gnustep.plist @ONLY)

# The build's time, written again whenever the program is built from something
# new: the stamp depends on main.cpp and every library the program links, so
# a build with nothing changed neither compiles the stamp nor links again.
set(build_stamp ${CMAKE_BINARY_DIR}/generated/BuildStamp.cpp)
add_executable(Skelby ${CMAKE_SOURCE_DIR}/src/main.cpp ${build_stamp})
include(LinkClosure)
function(skelby_build_stamp_rule)
  skelby_link_closure(Skelby libraries)
  set(library_files)
  foreach(library ${libraries})
    list(APPEND library_files $<TARGET_FILE:${library}>)
  endforeach()
  add_custom_command(OUTPUT ${build_stamp}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${build_stamp} -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildStamp.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/BuildStamp.h
            ${CMAKE_SOURCE_DIR}/cmake/WriteBuildStamp.cmake ${library_files}
    COMMENT "")
endfunction()
# Once every library of this folder is declared.
cmake_language(DEFER CALL skelby_build_stamp_rule)
# main.cpp and the stamp include "BuildStamp.h", beside main.cpp.
target_include_directories(Skelby PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(Skelby PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SKELBY_BUNDLE_DIR})
target_link_libraries(Skelby PRIVATE shell preferences calibration mailinglist update_window)
target_compile_definitions(Skelby PRIVATE SKELBY_BUNDLE_IDENTIFIER="${SKELBY_BUNDLE_IDENTIFIER}")
# The program's own debug information is linked uncompressed. A crash report
# names its frames through libdw, which inflates every compressed debug
# section whole when it opens the executable: all of it (136 MB in the
# sanitized build) to read the few units the frames lie in, seconds before the
# alert shows. Uncompressed, it reads those units from the mapped file. The
# package strips it anyway.
target_link_options(Skelby PRIVATE -gz=none)
# Everything under bundle/Resources goes into the bundle, each file copied
# again only when it changed (scripts/build configures first, which finds new files).
file(GLOB_RECURSE skelby_resource_files RELATIVE ${CMAKE_SOURCE_DIR}/bundle/Resources
     ${CMAKE_SOURCE_DIR}/bundle/Resources/*)
set(skelby_copied_resources)
foreach(resource ${skelby_resource_files})
  add_custom_command(OUTPUT ${SKELBY_RESOURCE_DIR}/${resource}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bundle/Resources/${resource} ${SKELBY_RESOURCE_DIR}/${resource}
    DEPENDS ${CMAKE_SOURCE_DIR}/bundle/Resources/${resource}
    COMMENT "")
  list(APPEND skelby_copied_resources ${SKELBY_RESOURCE_DIR}/${resource})
endforeach()
add_custom_target(skelby_resources ALL DEPENDS ${skelby_copied_resources})
add_dependencies(Skelby skelby_resources)

# The Debian package of the application, built only when asked for
# (`cmake --build build --target skelby_deb`) or by the tests that serve it.
if(SKELBY_DEB)
  # The program and the helper it starts, when WebKitGTK was found.
  set(packaged_programs Skelby)
  if(TARGET SkelbyWebView)
    list(APPEND packaged_programs SkelbyWebView)
  endif()
  list(JOIN packaged_programs "," packaged_program_names)
  set(packaging_files skelby.desktop.in skelby.png skelby.1 changelog.in copyright.in)
  list(TRANSFORM packaging_files PREPEND ${CMAKE_SOURCE_DIR}/bundle/Packaging/)
  add_custom_command(OUTPUT ${SKELBY_DEB}
    COMMAND ${CMAKE_COMMAND} -DBUNDLE=${SKELBY_BUNDLE_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}
            -DSTAGE=${CMAKE_BINARY_DIR}/packages/stage -DOUTPUT=${SKELBY_DEB} -DVERSION=${PROJECT_VERSION}
            -DIDENTIFIER=${SKELBY_BUNDLE_IDENTIFIER} -DARCHITECTURE=${SKELBY_DEB_ARCHITECTURE}
            -DEXECUTABLES=${packaged_program_names} -P ${CMAKE_SOURCE_DIR}/cmake/DebianPackage.cmake
    DEPENDS ${packaged_programs} ${skelby_copied_resources}
            ${CMAKE_SOURCE_DIR}/cmake/DebianPackage.cmake ${packaging_files}
    COMMENT "Building the Debian package ${SKELBY_DEB}")
  add_custom_target(skelby_deb DEPENDS ${SKELBY_DEB})
endif()
