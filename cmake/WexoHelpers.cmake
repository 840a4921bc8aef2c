# Small helpers so that adding a library, a program, a test or a benchmark is one call.
#
#   wexo_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [INCLUDE_DIRS ...]
#                    [PCH core|await|widgets])
#   wexo_add_executable(<name> SOURCES ... [DEPS ...])
#   wexo_add_test(<name> SOURCES ... [DEPS ...] [GUI] [LABELS unit|widget|e2e] [TIMEOUT s]
#                 [NEEDS ...] [DEFINES ...] [INCLUDE_DIRS ...])
#     One test class, ending in WEXO_TEST_GUILESS_MAIN, WEXO_TEST_MAIN or WEXO_TEST_APPLESS_MAIN
#     (test_registry.h); it joins its folder's executable. GUI: a widget test; links the
#     widget-test environment (WEXO_WIDGET_TEST_MAIN) and is labelled "widget" unless LABELS says
#     otherwise. NEEDS: programs the test starts, built before its folder's executable. DEFINES
#     and INCLUDE_DIRS apply to the folder's executable, so all its tests share them. A folder
#     sets WEXO_TEST_PCH (core, await, widgets, or none) before its first test to pick its
#     precompiled header; a folder of a few tests does better without one (each is ~170 MB).
#   wexo_add_bench(<name> SOURCES ... [DEPS ...])
#
# A library's include path is its own folder (plus INCLUDE_DIRS), and it reaches other
# layers only through DEPS, so a lower layer cannot include a higher one.

# The plain (GCC) build keeps the code free of warnings; the clang fuzz build does not stop on
# clang's own.
function(wexo_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
  # A file compiled inside a unity source counts as a header to GCC, which then warns about every
  # member whose type is file-local; the warning says nothing about the file itself.
  if(CMAKE_UNITY_BUILD)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT WEXO_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers: a cold build on a small machine spends most of its time parsing the same
# Qt and standard headers again for every file. Three kinds, each a superset of the one before:
# "core" (Qt Core and the standard library), "await" (plus QCoro, for the layers that await the
# backend) and "widgets" (plus the widget toolkit). Each library and each test executable precompiles
# its own copy.
option(WEXO_PCH "Precompile the common Qt and standard headers" ON)
set(WEXO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

function(_wexo_pch_header kind out)
  if(kind STREQUAL "core")
    set(${out} ${WEXO_PCH_DIR}/wexo_pch.h PARENT_SCOPE)
  elseif(kind STREQUAL "await" OR kind STREQUAL "widgets")
    set(${out} ${WEXO_PCH_DIR}/wexo_pch_${kind}.h PARENT_SCOPE)
  else()
    message(FATAL_ERROR "unknown precompiled header kind: ${kind}")
  endif()
endfunction()

function(wexo_use_pch target kind)
  if(WEXO_PCH AND NOT WEXO_FUZZ)
    _wexo_pch_header(${kind} header)
    target_precompile_headers(${target} PRIVATE ${header})
  endif()
endfunction()

# A test folder's executable precompiles its own header: the kind's headers plus QtTest. QtTest
# takes in its widget, GUI and network parts by the modules the executable links, so one header
# cannot serve folders that link different modules.
function(wexo_use_test_pch target kind)
  if(WEXO_PCH AND NOT WEXO_FUZZ)
    _wexo_pch_header(${kind} header)
    target_precompile_headers(${target} PRIVATE ${header} <QTest> <QSignalSpy>)
  endif()
endfunction()

function(wexo_add_library name)
  cmake_parse_arguments(ARG "" "PCH" "SOURCES;DEPS;PRIVATE_DEPS;INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH core)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDE_DIRS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  wexo_set_warnings(${name})
  wexo_use_pch(${name} ${ARG_PCH})
endfunction()

function(wexo_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  wexo_set_warnings(${name})
endfunction()

# A test folder's classes share one executable (tests_<folder>), so the tree links a few programs
# instead of one per class and runs moc once per folder. Each test is one CTest test that runs
# "tests_<folder> <name>".
function(_wexo_test_runner out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  set(runner tests_${folder})
  if(NOT TARGET ${runner})
    add_executable(${runner} ${CMAKE_SOURCE_DIR}/tests/support/test_runner_main.cpp)
    target_link_libraries(${runner} PRIVATE Qt6::Test)
    target_include_directories(${runner} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    wexo_set_warnings(${runner})
    if(NOT WEXO_TEST_PCH)
      set(WEXO_TEST_PCH core)
    endif()
    if(NOT WEXO_TEST_PCH STREQUAL "none")
      wexo_use_test_pch(${runner} ${WEXO_TEST_PCH})
    endif()
  endif()
  set(${out} ${runner} PARENT_SCOPE)
endfunction()

function(wexo_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS;LABELS;NEEDS;DEFINES;INCLUDE_DIRS"
                        ${ARGN})
  # The runner finds a class by its file's name.
  set(named OFF)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(base ${source} NAME_WE)
    if(base STREQUAL name)
      set(named ON)
    endif()
  endforeach()
  if(NOT named)
    message(FATAL_ERROR "wexo_add_test(${name}): no source file is named ${name}.cpp")
  endif()
  _wexo_test_runner(runner)
  target_sources(${runner} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${runner} PRIVATE ${ARG_DEPS})
  target_compile_definitions(${runner} PRIVATE ${ARG_DEFINES})
  target_include_directories(${runner} PRIVATE ${ARG_INCLUDE_DIRS})
  if(ARG_NEEDS)
    add_dependencies(${runner} ${ARG_NEEDS})
  endif()
  if(ARG_GUI)
    target_link_libraries(${runner} PRIVATE wexo_testlib)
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
  add_test(NAME ${name} COMMAND ${runner} ${name})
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
