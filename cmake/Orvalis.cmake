# One static library per source folder. The target is named after the folder
# ("Corvane/Base" -> Corvane_Base, "Corvane/AddOn-Linux" -> Corvane_AddOn_Linux);
# every .cpp file of the folder is a source, and the folder is on the public
# include path, so a header is included by its file name alone.
function(orvalis_target_name dir out)
  string(REPLACE "/" "_" name "${dir}")
  string(REPLACE "-" "_" name "${name}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(orvalis_library dir)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  orvalis_target_name("${dir}" name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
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

# One test program per folder of Tests/, linking a test support library (which
# links the layers below the folder). Each test runs in its own process, so each gets its own
# temporary HOME.
function(orvalis_tests dir)
  cmake_parse_arguments(ARG "" "SUPPORT" "DEPENDS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT OrvalisTestSupport)
  endif()
  orvalis_target_name("${dir}" name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_SUPPORT} ${ARG_DEPENDS})
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/.."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
