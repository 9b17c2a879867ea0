# Writes the build's time into OUTPUT as a C++ definition (run at every build
# of the application; the file is rewritten only when the time changed).
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set, so a reproducible
# build carries the time it is given.
string(TIMESTAMP built "%s" UTC)
set(text "// Written at build time; see cmake/WriteBuildStamp.cmake.\n#include \"BuildStamp.h\"\n\nstd::int64_t skelby::buildTime() { return ${built}; }\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
