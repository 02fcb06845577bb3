# Included by tests/CMakeLists.txt in the Windows build: the suites of the
# base library and the platform layer built as Windows programs, the host of
# VRKDynamicLib.dll and a do-nothing SDL.dll. The Linux test build runs them
# under wine (label "wine", tests/wine/CMakeLists.txt): this build writes
# wine-tests.cmake, which names each suite, for its CTest to include.

set(VORNAK_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources (Debian ships them in libgtest-dev)")
if(NOT EXISTS ${VORNAK_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VORNAK_GOOGLETEST_SOURCE} (scripts/setup installs libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VORNAK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  # GoogleTest's own code is not held to our warning flags.
  target_compile_options(${t} PRIVATE -w)
endforeach()

add_subdirectory(support)

# vornak_wine_test(<name> <target> [REALDATA] [TERMINAL] [TIMEOUT <s>] [ENVIRONMENT <NAME=value...>]
#                  [ARGS <arguments...>])
# Names a run of a program of this build under wine (scripts/wine) for the
# Linux test build: CTest test Wine.<name>, label "wine" (and "realdata").
# TERMINAL runs it on a terminal of its own (script(1)), where wine gives the
# program a console.
function(vornak_wine_test name target)
  cmake_parse_arguments(W "REALDATA;TERMINAL" "TIMEOUT" "ENVIRONMENT;ARGS" ${ARGN})
  set(labels "wine")
  if(W_REALDATA)
    set(labels "wine;realdata")
  endif()
  set(timeout 300)
  if(W_TIMEOUT)
    set(timeout ${W_TIMEOUT})
  endif()
  if(W_TERMINAL)
    set(line "'${PROJECT_SOURCE_DIR}/scripts/wine' '$<TARGET_FILE:${target}>'")
    foreach(arg IN LISTS W_ARGS)
      string(APPEND line " '${arg}'")
    endforeach()
    set(command "script -qec \"${line}\" /dev/null")
  else()
    set(command "\"${PROJECT_SOURCE_DIR}/scripts/wine\" \"$<TARGET_FILE:${target}>\"")
    foreach(arg IN LISTS W_ARGS)
      string(APPEND command " \"${arg}\"")
    endforeach()
  endif()
  set(test "add_test(Wine.${name} ${command})\n")
  string(APPEND test "set_tests_properties(Wine.${name} PROPERTIES LABELS \"${labels}\" SKIP_RETURN_CODE 77 "
                     "TIMEOUT ${timeout} WORKING_DIRECTORY \"${CMAKE_BINARY_DIR}\"")
  if(W_ENVIRONMENT)
    string(APPEND test " ENVIRONMENT \"${W_ENVIRONMENT}\"")
  endif()
  string(APPEND test ")\n")
  set_property(GLOBAL APPEND_STRING PROPERTY VORNAK_WINE_TESTS "${test}")
endfunction()

# vornak_add_test(<name> SOURCES <files...> LIBS <targets...> [REALDATA] [TIMEOUT <s>]
#                 [WINE_ARGS <arguments...>])
# as in the Linux build: one GoogleTest program, here run whole under wine,
# with WINE_ARGS after its own arguments.
function(vornak_add_test name)
  cmake_parse_arguments(T "REALDATA" "TIMEOUT" "SOURCES;LIBS;WINE_ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vornak_test_support GTest::gtest GTest::gtest_main)
  set(options)
  if(T_REALDATA)
    list(APPEND options REALDATA)
  endif()
  if(T_TIMEOUT)
    list(APPEND options TIMEOUT ${T_TIMEOUT})
  endif()
  vornak_wine_test(${name} ${name} ${options} ARGS --gtest_brief=1 ${T_WINE_ARGS})
endfunction()

foreach(sub core platform dynamiclib)
  add_subdirectory(${sub})
endforeach()

get_property(wine_tests GLOBAL PROPERTY VORNAK_WINE_TESTS)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/wine-tests.cmake CONTENT
  "# The suites of the Windows build, run under wine by the Linux test build.\n${wine_tests}")
