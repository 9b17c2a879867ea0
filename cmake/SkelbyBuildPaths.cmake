# skelby_build_paths(TARGET NAME VALUE [NAME VALUE]...)
# Gives TARGET paths of the checkout and of the build as constants
# (skelby::build::NAME, declared in tests/support/BuildPaths.h), defined in
# one small file written for the target. In a compile definition, the
# checkout's folder would be part of each unit's compile line, and a clone in
# another folder (as CI makes) would compile every such unit again instead
# of taking it from the shared compiler cache; this way one small file does.
function(skelby_build_paths target)
  set(text "// Written by the build (cmake/SkelbyBuildPaths.cmake): the paths ${target} uses.\n")
  string(APPEND text "namespace skelby::build {\n")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name value)
    string(APPEND text "extern const char* const ${name};\nconst char* const ${name} = \"${value}\";\n")
  endwhile()
  string(APPEND text "}  // namespace skelby::build\n")
  # Under tests/: only tests and benchmarks are given paths, and the layering
  # checks know a test helper by where its sources are.
  set(file ${CMAKE_CURRENT_BINARY_DIR}/tests/${target}-build-paths.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
  target_sources(${target} PRIVATE ${file})
endfunction()
