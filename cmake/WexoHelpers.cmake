# Small helpers so that adding a library, a program, a test or a benchmark is one call.
#
#   wexo_add_library(<name> [FOLDERS ...] [SOURCES ...] [EXCLUDE ...] [DEPS ...]
#                    [PRIVATE_DEPS ...] [INCLUDE_DIRS ...] [PCH core|await|widgets|none])
#     FOLDERS: every .cpp and .h directly in each named folder (not in its sub-folders, which are
#     named on their own), so a file added to a folder joins its library at the next build.
#     SOURCES: single files besides. EXCLUDE: files of a named folder that another target builds.
#   wexo_add_executable(<name> SOURCES ... [DEPS ...])
#   wexo_add_test(<name> SOURCES ... [DEPS ...] [GUI] [LABELS unit|widget|e2e] [TIMEOUT s]
#                 [NEEDS ...] [DEFINES ...] [INCLUDE_DIRS ...])
#     One test class, ending in WEXO_TEST_GUILESS_MAIN, WEXO_TEST_MAIN or WEXO_TEST_APPLESS_MAIN
#     (test_registry.h); it joins its folder's executable. GUI: a widget test; links the
#     widget-test environment (WEXO_WIDGET_TEST_MAIN) and is labelled "widget" unless LABELS says
#     otherwise. NEEDS: programs the test starts, built before its folder's executable. DEFINES
#     and INCLUDE_DIRS apply to the folder's executable, so all its tests share them. A folder
#     sets WEXO_TEST_PCH (core, await, widgets, or none) before its first test to pick its
#     precompiled header (shared with the libraries of that kind).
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
# backend) and "widgets" (plus the widget toolkit). Each kind is made once, by a target of its own
# (wexo_pch_<kind>), and every library, test folder and benchmark of that kind reuses it: one
# header per target cost about half a minute of processor time and 130-170 MB each, more than it
# saved in targets of a few batches. GCC takes a header made with other Qt module definitions and
# with -Og (the tests), but not with other -O levels or thread options: a target whose flags differ
# (a library that brings in -pthread) says PCH none.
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

function(_wexo_pch_host kind out)
  set(host wexo_pch_${kind})
  if(NOT TARGET ${host})
    _wexo_pch_header(${kind} header)
    set(source ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header of its kind.\n")
    add_library(${host} OBJECT ${source})
    set_target_properties(${host} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF)
    if(kind STREQUAL "widgets")
      target_link_libraries(${host} PRIVATE Qt6::Widgets QCoro6::Core)
    elseif(kind STREQUAL "await")
      target_link_libraries(${host} PRIVATE Qt6::Core QCoro6::Core)
    else()
      target_link_libraries(${host} PRIVATE Qt6::Core)
    endif()
    wexo_set_warnings(${host})
    target_precompile_headers(${host} PRIVATE ${header})
  endif()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

function(wexo_use_pch target kind)
  if(WEXO_PCH AND NOT WEXO_FUZZ AND NOT kind STREQUAL "none")
    _wexo_pch_host(${kind} host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
endfunction()

# The sources of the named folders, sorted, so that the unity batches do not depend on the order
# the file system lists them in.
function(_wexo_folder_sources out)
  set(sources)
  foreach(folder IN LISTS ARGN)
    if(folder STREQUAL ".")
      set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    else()
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    endif()
    if(NOT IS_DIRECTORY ${dir})
      message(FATAL_ERROR "no source folder ${dir}")
    endif()
    file(GLOB found CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${dir}/*.cpp ${dir}/*.h)
    list(SORT found)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(wexo_add_library name)
  cmake_parse_arguments(ARG "" "PCH" "FOLDERS;SOURCES;EXCLUDE;DEPS;PRIVATE_DEPS;INCLUDE_DIRS"
                        ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH core)
  endif()
  _wexo_folder_sources(sources ${ARG_FOLDERS})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FIND sources ${excluded} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "wexo_add_library(${name}): ${excluded} is in none of its folders")
    endif()
    list(REMOVE_AT sources ${at})
  endforeach()
  list(APPEND sources ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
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
    wexo_use_pch(${runner} ${WEXO_TEST_PCH})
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

# The file name the loader knows a library by (its SONAME), for a library the program opens on its
# first use rather than links: `libraries` are the paths pkg-config or a find module gave, the
# library itself first.
function(wexo_soname out libraries)
  list(GET libraries 0 library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE read)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT read EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME in ${library}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# A benchmark reuses the precompiled header of the highest layer it links.
function(wexo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  wexo_set_warnings(${name})
  set(kind core)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^wexo_(ui|app)$")
      set(kind widgets)
    elseif(dep MATCHES "^wexo_(state|backend)$" AND kind STREQUAL "core")
      set(kind await)
    endif()
  endforeach()
  wexo_use_pch(${name} ${kind})
endfunction()

# The shared precompiled headers are made here, in the top folder, so that no folder's own
# options (the tests' -Og) reach them.
if(WEXO_PCH AND NOT WEXO_FUZZ)
  foreach(kind core await widgets)
    _wexo_pch_host(${kind} host)
  endforeach()
endif()

# moc with only the project's own include folders (cmake/moc_own_includes.sh.in says why), for
# every target of the tree; called once, at the end of the top folder.
option(WEXO_MOC_OWN_INCLUDES "Run moc with the project's own include folders only" ON)

function(_wexo_own_moc_in_dir dir moc)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _wexo_own_moc_in_dir(${subdir} ${moc})
  endforeach()
endfunction()

function(wexo_use_own_moc_includes)
  if(NOT WEXO_MOC_OWN_INCLUDES)
    return()
  endif()
  get_target_property(WEXO_QT_MOC Qt6::moc IMPORTED_LOCATION)
  # Qt's own headers stay: some declare what moc needs (Q_DECLARE_INTERFACE, Q_MOC_INCLUDE).
  get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER core_dirs INCLUDE REGEX "/QtCore$")
  list(GET core_dirs 0 core_dir)
  get_filename_component(WEXO_QT_INCLUDE_DIR ${core_dir} DIRECTORY)
  set(moc ${CMAKE_BINARY_DIR}/moc_own_includes.sh)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc_own_includes.sh.in ${moc} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  _wexo_own_moc_in_dir(${CMAKE_SOURCE_DIR} ${moc})
endfunction()
