# One static library per source folder. The target is named after the folder
# ("Corvane/Base" -> Corvane_Base, "Corvane/AddOn-Linux" -> Corvane_AddOn_Linux);
# every .cpp file of the folder is a source, and the folder is on the public
# include path, so a header is included by its file name alone.
function(orvalis_target_name dir out)
  string(REPLACE "/" "_" name "${dir}")
  string(REPLACE "-" "_" name "${name}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# Most of what a library source costs is the parsing of the standard
# library's headers (and, in the interface, of Qt's): the libraries share
# precompiled ones. Libraries without Qt take theirs from
# OrvalisLibraryHeaders, the interface's libraries from
# OrvalisInterfaceHeaders (their compile options differ: Qt's users are
# position-independent code). The Qt add-ons of the engine, a handful of
# sources, go without.
set(ORVALIS_LIBRARY_HEADERS <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <map> <memory>
  <mutex> <set> <string> <vector>)
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/OrvalisPrecompiledHeaders.cpp" CONTENT "// Precompiled headers only.\n")
# Every library is compiled with -pthread (some take it from GLib's flags
# anyway), so that one precompiled form serves them all.
add_library(OrvalisLibraryHeaders STATIC "${CMAKE_BINARY_DIR}/OrvalisPrecompiledHeaders.cpp")
target_compile_options(OrvalisLibraryHeaders PRIVATE -pthread)
target_precompile_headers(OrvalisLibraryHeaders PRIVATE ${ORVALIS_LIBRARY_HEADERS})
add_library(OrvalisInterfaceHeaders STATIC "${CMAKE_BINARY_DIR}/OrvalisPrecompiledHeaders.cpp")
target_compile_options(OrvalisInterfaceHeaders PRIVATE -pthread)
target_link_libraries(OrvalisInterfaceHeaders PRIVATE Qt6::Widgets)
target_precompile_headers(OrvalisInterfaceHeaders PRIVATE ${ORVALIS_LIBRARY_HEADERS} <QtWidgets/QtWidgets>)

function(orvalis_library dir)
  cmake_parse_arguments(ARG "INTERFACE_HEADERS" "" "DEPENDS" ${ARGN})
  orvalis_target_name("${dir}" name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    target_compile_options(${name} PRIVATE -pthread)
    if(ARG_INTERFACE_HEADERS)
      target_precompile_headers(${name} REUSE_FROM OrvalisInterfaceHeaders)
    elseif(NOT "${ARG_DEPENDS}" MATCHES "Qt6::")
      target_precompile_headers(${name} REUSE_FROM OrvalisLibraryHeaders)
    endif()
  else()
    add_library(${name} INTERFACE)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
      target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    endif()
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# Static libraries of one layer that call each other: each links all others.
function(orvalis_link_group)
  foreach(a ${ARGN})
    get_target_property(type_a ${a} TYPE)
    if(type_a STREQUAL "STATIC_LIBRARY")
      foreach(b ${ARGN})
        if(NOT a STREQUAL b)
          target_link_libraries(${a} PUBLIC ${b})
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# How test sources are compiled: without optimisation, and without the
# sanitizers' instrumentation or debug information of their own. The code
# under test keeps both (every library is built with them, and the test
# programs link the sanitizers' run-time), while the test sources, which are
# nearly half of the build, compile in about two thirds of the time.
set(ORVALIS_TEST_SOURCE_OPTIONS -O0)
# A test class of gtest's macros derives from its file's fixture in an
# anonymous namespace; compiled as part of a batch the source is no longer
# the main file, where the compiler keeps quiet about that, though a source's
# classes still cannot be defined twice.
if(ORVALIS_UNITY_BUILD)
  list(APPEND ORVALIS_TEST_SOURCE_OPTIONS -Wno-subobject-linkage)
endif()
if(ORVALIS_SANITIZE)
  list(APPEND ORVALIS_TEST_SOURCE_OPTIONS -fno-sanitize=all -g0)
endif()

# Test sources compiled several to a unit share the parsing of their headers
# and the instantiation of their templates (the test framework's and Qt's
# above all), which is most of what a test source costs: batches of eight
# take about half the time of their sources one by one, while a two-core
# machine still has batches to run side by side. Each test source keeps its
# names in a namespace of its own, so that no source's file-local names meet
# another's. (The libraries are compiled a source at a time: there, a
# file-local overload of one source would silently win calls of the next.)
function(orvalis_unity_build target)
  if(ORVALIS_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# One test program per folder of Tests/, linking a test support library (which
# links the layers below the folder).
#
# Starting a sanitized program that links the engine costs about a second, so
# a program's tests run together in a few processes (SHARDS, gtest's own
# sharding) rather than one process each. Test suites that expect the fresh
# process state of a program of their own (state set up once and never reset)
# are named by gtest filter patterns in ISOLATE: each of their tests still
# runs alone, and the shards leave them out (SHARDS 0 when that is all of
# them).
#
# The test sources are built without optimisation (the engine they test keeps
# its own), with the support library's precompiled test headers.
function(orvalis_tests dir)
  cmake_parse_arguments(ARG "" "SUPPORT;SHARDS" "DEPENDS;ISOLATE" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT OrvalisTestSupport)
  endif()
  if(NOT DEFINED ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  orvalis_target_name("${dir}" name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_SUPPORT} ${ARG_DEPENDS})
  orvalis_unity_build(test_${name})
  # Qt compiles its users as position-independent code, which the engine's
  # precompiled test headers are not: widget tests take theirs from the
  # widget test support library, other tests that link Qt go without.
  if(ARG_SUPPORT MATCHES "^OrvalisQt")
    target_compile_options(test_${name} PRIVATE ${ORVALIS_TEST_SOURCE_OPTIONS})
    target_precompile_headers(test_${name} REUSE_FROM OrvalisQtTestSupport)
  elseif("${ARG_SUPPORT};${ARG_DEPENDS}" MATCHES "Qt")
    target_compile_options(test_${name} PRIVATE ${ORVALIS_TEST_SOURCE_OPTIONS})
  else()
    orvalis_test_sources(test_${name})
  endif()
  set(environment "ORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(shard_filter "")
  if(ARG_ISOLATE)
    string(REPLACE ";" ":" isolated "${ARG_ISOLATE}")
    gtest_discover_tests(test_${name}
      TEST_FILTER "${isolated}"
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/.."
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${environment}")
    set(shard_filter "GTEST_FILTER=-${isolated}")
  endif()
  # A program whose every test is isolated has no shards (SHARDS 0).
  if(ARG_SHARDS GREATER 0)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.Shard${shard} COMMAND test_${name}
        WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/..")
      set_tests_properties(${name}.Shard${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};${shard_filter}"
        # A shard that ran nothing is a mistake in the registration.
        FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests"
        TIMEOUT 1200)
    endforeach()
  endif()
endfunction()

# What every test source is compiled with: no optimisation, and the
# precompiled test headers of the support library (the first test target to
# ask builds them).
function(orvalis_test_sources target)
  target_compile_options(${target} PRIVATE ${ORVALIS_TEST_SOURCE_OPTIONS})
  if(TARGET OrvalisTestSupport AND NOT target STREQUAL "OrvalisTestSupport")
    target_precompile_headers(${target} REUSE_FROM OrvalisTestSupport)
  endif()
endfunction()

# A library of the interface: a folder's library whose interface files (.ui)
# are compiled by uic, whose classes may declare Qt signals (moc), and whose Qt
# resource files (*.qrc in the folder) are built in. A resource file in a
# static library is only linked when something calls Q_INIT_RESOURCE(<name>)
# for it.
function(orvalis_ui_library dir)
  orvalis_library(${dir} INTERFACE_HEADERS ${ARGN})
  orvalis_target_name("${dir}" name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    file(GLOB resources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc")
    target_sources(${name} PRIVATE ${resources})
    set_target_properties(${name} PROPERTIES AUTOUIC ON AUTORCC ON AUTOMOC ON)
  endif()
endfunction()

# The test program of an interface folder: widget tests on Qt's offscreen
# platform with the folder's own test resources (*.qrc in the test folder),
# and the tests named Screenshots* once more on X11 under Xvfb, writing their
# pictures to build/screenshots/.
function(orvalis_ui_tests dir)
  cmake_parse_arguments(ARG "" "SUPPORT" "" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT OrvalisQtTestSupport)
  endif()
  orvalis_tests(${dir} SUPPORT ${ARG_SUPPORT} ${ARG_UNPARSED_ARGUMENTS})
  orvalis_target_name("${dir}" name)
  if(NOT TARGET test_${name})
    return()
  endif()
  file(GLOB resources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc")
  target_sources(test_${name} PRIVATE ${resources})
  set_target_properties(test_${name} PROPERTIES AUTOUIC ON AUTORCC ON AUTOMOC ON)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  set(has_screenshots FALSE)
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "TEST(_F|_P)?\\(Screenshots")
    if(lines)
      set(has_screenshots TRUE)
    endif()
  endforeach()
  if(has_screenshots)
    add_test(NAME Screenshots.${name}
      COMMAND xvfb-run -a env QT_QPA_PLATFORM=xcb "ORVALIS_SCREENSHOT_FOLDER=${CMAKE_SOURCE_DIR}/build/screenshots"
        $<TARGET_FILE:test_${name}> --gtest_filter=Screenshots*
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/..")
    set_tests_properties(Screenshots.${name} PROPERTIES
      ENVIRONMENT "ORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
  endif()
endfunction()
