# Small helpers so that adding a library, a program, a test or a benchmark is one call.
#
#   wexo_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [INCLUDE_DIRS ...])
#   wexo_add_executable(<name> SOURCES ... [DEPS ...])
#   wexo_add_test(<name> SOURCES ... [DEPS ...] [GUI] [LABELS unit|widget|e2e] [TIMEOUT s])
#     GUI: a widget test; links the widget-test environment (WEXO_WIDGET_TEST_MAIN) and is
#     labelled "widget" unless LABELS says otherwise.
#   wexo_add_bench(<name> SOURCES ... [DEPS ...])
#
# A library's include path is its own folder (plus INCLUDE_DIRS), and it reaches other
# layers only through DEPS, so a lower layer cannot include a higher one.

# The plain (GCC) build keeps the code free of warnings; the clang fuzz build does not stop on
# clang's own.
function(wexo_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
  if(NOT WEXO_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled Qt Core and standard headers: a cold build on a small machine spends most of its
# time parsing them again for every file. Each library precompiles its own copy; all tests share
# one, owned by wexo_test_pch.
option(WEXO_PCH "Precompile the common Qt and standard headers" ON)
set(WEXO_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch/wexo_pch.h)

function(wexo_use_pch target)
  if(WEXO_PCH AND NOT WEXO_FUZZ)
    target_precompile_headers(${target} PRIVATE ${WEXO_PCH_HEADER})
  endif()
endfunction()

function(wexo_reuse_test_pch target)
  if(WEXO_PCH AND NOT WEXO_FUZZ)
    if(NOT TARGET wexo_test_pch)
      add_executable(wexo_test_pch ${CMAKE_SOURCE_DIR}/cmake/pch/pch_main.cpp)
      target_link_libraries(wexo_test_pch PRIVATE Qt6::Core)
      wexo_set_warnings(wexo_test_pch)
      wexo_use_pch(wexo_test_pch)
    endif()
    target_precompile_headers(${target} REUSE_FROM wexo_test_pch)
  endif()
endfunction()

function(wexo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS;INCLUDE_DIRS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDE_DIRS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  wexo_set_warnings(${name})
  wexo_use_pch(${name})
endfunction()

function(wexo_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  wexo_set_warnings(${name})
endfunction()

function(wexo_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  wexo_set_warnings(${name})
  wexo_reuse_test_pch(${name})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE wexo_testlib)
    if(NOT ARG_LABELS)
      set(ARG_LABELS widget)
    endif()
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;WEXO_SOURCE_DIR=${CMAKE_SOURCE_DIR};WEXO_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

function(wexo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  wexo_set_warnings(${name})
endfunction()
