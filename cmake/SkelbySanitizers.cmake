# SKELBY_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test --sanitize uses its own build
# folder). Every executable then carries the project's sanitizer options and
# leak suppressions, so a test or the program run by hand reports the same.
option(SKELBY_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SKELBY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Optimised as the sanitizers' makers advise (-O1) and with line tables
  # only: a report names each frame's function, file and line, and the
  # build compiles in two thirds of the time. (Later flags win over the build
  # type's -O2 -g; test sources keep their own -O0.)
  add_compile_options(-O1 -g1)
  add_link_options(-fsanitize=address,undefined)
  add_library(skelby_sanitizer_options STATIC ${CMAKE_SOURCE_DIR}/sanitizers/SanitizerOptions.cpp)
  target_compile_definitions(skelby_sanitizer_options PRIVATE
    SKELBY_LEAK_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/sanitizers/leaks.supp")
  # Nothing refers to the option hooks by name: each executable is told to
  # take them from the library, which every later target links.
  add_link_options("LINKER:--undefined=__asan_default_options,--undefined=__lsan_default_options"
                   "LINKER:--undefined=__ubsan_default_options")
  link_libraries(skelby_sanitizer_options)
endif()
