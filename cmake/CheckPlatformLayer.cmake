# Keeps Platform/ the bottom layer: run as a test (cmake -P), it fails when a
# file under Platform/ includes a header of the engine or the interface
# (Corvane, LegacyCore, Source, Linux), or when a Platform target links one of
# their libraries.
#
#   cmake -DSOURCE_DIR=<tree> [-DLINKS_FILE=<file>] -P CheckPlatformLayer.cmake
#
# Headers are included by file name alone (each folder is on its users'
# include path), so an include is an engine header when its name is that of a
# header in one of the upper trees and of none in Platform/; a path through
# one of those trees counts too. LINKS_FILE holds one line per Platform target,
# "<target>: <libraries it links>", written when the build is configured.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckPlatformLayer: SOURCE_DIR is not set")
endif()
set(upper_trees Corvane LegacyCore Source Linux)

set(platform_headers)
file(GLOB_RECURSE headers "${SOURCE_DIR}/Platform/*.h" "${SOURCE_DIR}/Platform/*.hpp")
foreach(header ${headers})
  get_filename_component(name "${header}" NAME)
  list(APPEND platform_headers "${name}")
endforeach()

# Header name -> the folder it lives in, for the report.
set(engine_headers)
foreach(tree ${upper_trees})
  file(GLOB_RECURSE headers "${SOURCE_DIR}/${tree}/*.h" "${SOURCE_DIR}/${tree}/*.hpp")
  foreach(header ${headers})
    get_filename_component(name "${header}" NAME)
    if(NOT name IN_LIST platform_headers)
      list(APPEND engine_headers "${name}")
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${header}")
      set("folder_of_${name}" "${relative}")
    endif()
  endforeach()
endforeach()

set(violations)
file(GLOB_RECURSE platform_files "${SOURCE_DIR}/Platform/*.h" "${SOURCE_DIR}/Platform/*.hpp"
  "${SOURCE_DIR}/Platform/*.cpp" "${SOURCE_DIR}/Platform/*.cc" "${SOURCE_DIR}/Platform/*.inl")
list(LENGTH platform_files file_count)
foreach(file ${platform_files})
  file(RELATIVE_PATH relative_file "${SOURCE_DIR}" "${file}")
  # One list item per line: the list separator and brackets (which would
  # join items) are taken out of the text first.
  file(READ "${file}" text)
  string(REGEX REPLACE "[];[\\]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    get_filename_component(name "${included}" NAME)
    set(found "")
    foreach(tree ${upper_trees})
      if(included MATCHES "(^|/)${tree}/")
        set(found "${tree}/")
      endif()
    endforeach()
    if(NOT found AND name IN_LIST engine_headers)
      set(found "${folder_of_${name}}")
    endif()
    if(found)
      list(APPEND violations "${relative_file}:${line_number}: includes \"${included}\" (${found})")
    endif()
  endforeach()
endforeach()

if(LINKS_FILE)
  file(STRINGS "${LINKS_FILE}" link_lines)
  foreach(link_line IN LISTS link_lines)
    if(link_line MATCHES "^([^:]+): (.*)$")
      set(target "${CMAKE_MATCH_1}")
      string(REPLACE " " ";" libraries "${CMAKE_MATCH_2}")
      foreach(library ${libraries})
        if(library MATCHES "^(Corvane|LegacyCore|Source|Linux)_|^Orvalis")
          list(APPEND violations "target ${target} links ${library}")
        endif()
      endforeach()
    endif()
  endforeach()
endif()

if(violations)
  list(LENGTH violations count)
  string(REPLACE ";" "\n  " report "${violations}")
  message(FATAL_ERROR "Platform/ must not use the layers above it; ${count} violation(s):\n  ${report}")
endif()
message(STATUS "Platform layer: ${file_count} files checked, no engine header included, no engine library linked")
