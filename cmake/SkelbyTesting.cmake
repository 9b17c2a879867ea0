# skelby_test(NAME name SOURCES ... [LIBS ...] [X11 [PROGRAM] [DESKTOPS [FLUXBOX filter] | DESKTOP wm|compositor|fluxbox]] [BUNDLE | RESOURCES] [ONE_AT_A_TIME] [SLOW] [ONE_PROCESS])
# One GoogleTest executable per component. Every test case runs in its own
# process (so each gets a private settings store); X11 tests are labelled "x11"
# and each runs on a virtual X server of its own, so they run in parallel
# (see tests/support/PrivateXServer.h). DESKTOPS runs each X11 test case
# three times, as users' desktops run: on the bare X server, under a window
# manager (name suffix "@wm", label "x11-wm") and under the window manager with a
# compositor ("@compositor", label "x11-compositor"); see tests/support/DesktopSession.h.
# DESKTOP runs each X11 test case once, on that desktop alone (same suffix and
# label), for cases that each cost a launch of the program. FLUXBOX runs the
# DESKTOPS cases that a GoogleTest filter names ("Suite.case:Suite.other*") a
# fourth time, under fluxbox ("@fluxbox", label "x11-fluxbox"): the cases
# whose outcome that window manager changes (how it frames menus, what it
# answers while a program starts, where it sends the keyboard), not all.
# PROGRAM marks cases that launch the built program (which they are built
# after): on the bare server they are labelled "x11-program", not "x11", so
# that CI can leave them out of its sanitized run (see .ci/run).
# SKELBY_TEST_TIMEOUT tells the test main the timeout, so that a hung test
# prints its stack before CTest kills it (tests/support/HangWatch.h).
# BUNDLE puts the executable inside an application bundle with Skelby's Info
# property list, so that the main bundle answers as the application's does.
# RESOURCES is BUNDLE with the bundle's resources (camera picture, display
# database, images) copied beside the executable after each link.
# ONE_AT_A_TIME runs the program's cases one after another, beside other
# programs' cases: for cases that each take most of a machine's memory.
# SLOW gives unit tests that run an outside tool of many seconds' work (Debian's
# package checks) the X tests' limit and place in the order: on a loaded
# two-core machine such a case outran the unit tests' minute.
# ONE_PROCESS runs every case of a program of logic libraries, which see no
# platform (no settings store, no X server), in one process, a CTest test
# named after the program: a process of its own cost such a case about ten
# times the case (the test main loads GNUstep and starts its cleanup). The
# cases run shuffled, so that one that depends on what another left behind
# fails; the output names a failed case and the order's seed. Such a program
# has the limit and place in the order of SLOW.
# COST orders the tests, slowest kind first (X tests on a desktop, then bare,
# then unit tests), so that no long test starts last. A cost set here wins
# over the times CTest measures: with some 1300 cases of at most half a
# minute each, the measured order would end the suite no sooner.
include(GoogleTest)
find_package(GTest REQUIRED)
enable_testing()

# A test program's own sources are about half of a fresh build's compile time,
# and they run for moments: they are compiled without optimisation and with
# line tables only (names and lines in a failure's stack, no variables), which
# halves their compile time. The code they test keeps the build's flags, and a
# Debug build keeps full debug information.
set(SKELBY_TEST_SOURCE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0;-g1>")
# In a unity build a test source is included by the batch's file, and GCC
# then takes a fixture in the source's anonymous namespace for one in a header
# and warns of every test derived from it.
if(SKELBY_UNITY_BUILD)
  list(APPEND SKELBY_TEST_SOURCE_OPTIONS -Wno-subobject-linkage)
endif()

# GoogleTest's header is most of a test source's compile time: it is parsed
# once for every test program (6 s and 86 MB, which each compile then reads).
# The test sources' flags and definitions are the same everywhere, so the one
# header fits all; -Winvalid-pch (an error here) would say where it did not.
add_library(skelby_test_header OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestHeaderAnchor.cpp)
target_compile_options(skelby_test_header PRIVATE ${SKELBY_TEST_SOURCE_OPTIONS})
target_link_libraries(skelby_test_header PRIVATE GTest::gtest GTest::gmock)
target_precompile_headers(skelby_test_header PRIVATE <gtest/gtest.h>)

function(skelby_test)
  cmake_parse_arguments(T "X11;PROGRAM;DESKTOPS;BUNDLE;RESOURCES;ONE_AT_A_TIME;SLOW;ONE_PROCESS" "NAME;DESKTOP;FLUXBOX" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${SKELBY_TEST_SOURCE_OPTIONS})
  target_precompile_headers(${T_NAME} REUSE_FROM skelby_test_header)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} skelby_test_support GTest::gtest GTest::gmock)
  if(T_BUNDLE OR T_RESOURCES)
    set(bundle ${CMAKE_BINARY_DIR}/test-bundles/${T_NAME}.app)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${bundle})
    configure_file(${CMAKE_SOURCE_DIR}/bundle/Info-gnustep.plist.in ${bundle}/Resources/Info-gnustep.plist @ONLY)
  endif()
  if(T_RESOURCES)
    add_custom_command(TARGET ${T_NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/bundle/Resources ${bundle}/Resources)
  endif()
  if(T_PROGRAM)
    add_dependencies(${T_NAME} Skelby)
  endif()
  if(T_X11)
    set(bare_label x11)
    if(T_PROGRAM)
      set(bare_label x11-program)
    endif()
    set(props LABELS ${bare_label} TIMEOUT 120 COST 20 ENVIRONMENT SKELBY_TEST_DESKTOP=bare
              ENVIRONMENT_MODIFICATION SKELBY_TEST_TIMEOUT=set:120)
  elseif(T_SLOW OR T_ONE_PROCESS)
    set(props LABELS unit TIMEOUT 120 COST 20 ENVIRONMENT SKELBY_TEST_TIMEOUT=120)
  else()
    set(props LABELS unit TIMEOUT 60 COST 1 ENVIRONMENT SKELBY_TEST_TIMEOUT=60)
  endif()
  if(T_ONE_AT_A_TIME)
    list(APPEND props RESOURCE_LOCK ${T_NAME})
  endif()
  if(T_ONE_PROCESS)
    if(T_X11)
      message(FATAL_ERROR "${T_NAME}: ONE_PROCESS is for unit tests; X11 cases each need an X server of their own")
    endif()
    # Shuffled, so that a case that depends on what an earlier one left
    # behind fails here rather than passing by the order it was written in.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_shuffle)
    set_tests_properties(${T_NAME} PROPERTIES ${props})
    return()
  endif()
  if(T_X11 AND T_DESKTOP)
    # Cases that each cost a launch run on that one desktop only.
    gtest_discover_tests(${T_NAME}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 30
      TEST_SUFFIX "@${T_DESKTOP}"
      TEST_FILTER "*-@${T_DESKTOP}"
      NO_PRETTY_VALUES
      PROPERTIES LABELS x11-${T_DESKTOP} TIMEOUT 180 COST 40
                 ENVIRONMENT SKELBY_TEST_DESKTOP=${T_DESKTOP}
                 ENVIRONMENT_MODIFICATION SKELBY_TEST_TIMEOUT=set:180)
    return()
  endif()
  # The cases of an X11 program that apply on the bare server (the test main
  # reads the desktop's mark in the filter; tests/support/CaseDesktops.h).
  set(bare_filter)
  if(T_X11)
    set(bare_filter TEST_FILTER "*-@bare")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    ${bare_filter}
    PROPERTIES ${props})
  if(T_X11 AND T_DESKTOPS)
    set(cost_wm 30)
    set(cost_compositor 40)
    foreach(desktop wm compositor)
      gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        TEST_SUFFIX "@${desktop}"
        TEST_FILTER "*-@${desktop}"
        PROPERTIES LABELS x11-${desktop} TIMEOUT 180 COST ${cost_${desktop}}
                   ENVIRONMENT SKELBY_TEST_DESKTOP=${desktop}
                   ENVIRONMENT_MODIFICATION SKELBY_TEST_TIMEOUT=set:180)
    endforeach()
    if(T_FLUXBOX)
      gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        TEST_SUFFIX "@fluxbox"
        TEST_FILTER "${T_FLUXBOX}-@fluxbox"
        PROPERTIES LABELS x11-fluxbox TIMEOUT 180 COST 30
                   ENVIRONMENT SKELBY_TEST_DESKTOP=fluxbox
                   ENVIRONMENT_MODIFICATION SKELBY_TEST_TIMEOUT=set:180)
    endif()
  endif()
endfunction()
