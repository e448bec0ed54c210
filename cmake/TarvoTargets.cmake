# Helpers that give every project target the same warnings and options.

function(tarvo_apply_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TARVO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(TARVO_SANITIZE_THREAD)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# Precompiled headers: each target precompiles the third-party headers of what it uses. JUCE's
# headers dominate the compile time of every translation unit that includes them, so the targets
# that reach JUCE precompile them once; the others get the standard and formatting headers only,
# so a target without JUCE never sees a JUCE declaration.
option(TARVO_PCH "Precompile the heavy third-party headers" ON)
set(TARVO_PCH_BASE_HEADERS
  <fmt/format.h> <algorithm> <filesystem> <functional> <map> <memory> <mutex> <optional> <string> <vector>)
set(TARVO_PCH_JUCE_HEADERS <juce_gui_basics/juce_gui_basics.h>)

# True when the target reaches JUCE through its link libraries (targets defined so far).
function(_tarvo_reaches_juce target out)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo t)
    if(t IN_LIST _seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND _seen ${t})
    get_target_property(_aliased ${t} ALIASED_TARGET)
    if(_aliased)
      set(t ${_aliased})
    endif()
    if(t STREQUAL "tarvo_juce")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(_type ${t} TYPE)
    set(_deps)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_deps ${t} LINK_LIBRARIES)
    endif()
    get_target_property(_ideps ${t} INTERFACE_LINK_LIBRARIES)
    foreach(d IN LISTS _deps _ideps)
      if(d AND NOT d MATCHES "NOTFOUND$" AND NOT d MATCHES "^\\$<")
        list(APPEND _todo ${d})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(tarvo_precompile target)
  if(NOT TARVO_PCH)
    return()
  endif()
  _tarvo_reaches_juce(${target} _uses_juce)
  if(_uses_juce)
    target_precompile_headers(${target} PRIVATE ${TARVO_PCH_JUCE_HEADERS} ${TARVO_PCH_BASE_HEADERS} ${ARGN})
  else()
    target_precompile_headers(${target} PRIVATE ${TARVO_PCH_BASE_HEADERS} ${ARGN})
  endif()
endfunction()

# tarvo_layer(<target> [SHARED|STATIC] DIRS <dir>... [SOURCES <file>...] [EXCLUDE <file>...]
#             LIBS <lib>... [PRIVATE_LIBS <lib>...])
# One library per layer; its sources are the .cpp files of the listed folders, plus SOURCES,
# less EXCLUDE (a file that belongs to the layer above although its room is shared).
function(tarvo_layer target)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "DIRS;SOURCES;EXCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  set(_sources ${ARG_SOURCES})
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB _s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND _sources ${_s})
  endforeach()
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM _sources ${ARG_EXCLUDE})
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${_sources})
  else()
    add_library(${target} STATIC ${_sources})
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  tarvo_apply_options(${target})
  tarvo_precompile(${target})
endfunction()

# tarvo_test(<name> SOURCES <files or globs>... LIBS <lib>... [LABELS <label>...])
# One GoogleTest program; each test is its own CTest case.
function(tarvo_test name)
  # SERIAL: a gtest filter of tests that run alone. A popup menu closes itself when its program
  # loses the focus or the machine is too busy to follow the click in time, so tests that open
  # one do not share the display or the processors with others.
  cmake_parse_arguments(ARG "" "SERIAL" "SOURCES;LIBS;LABELS" ${ARGN})
  set(_sources)
  foreach(s IN LISTS ARG_SOURCES)
    file(GLOB _s CONFIGURE_DEPENDS ${s})
    list(APPEND _sources ${_s})
  endforeach()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock tarvo_test_support)
  tarvo_apply_options(${name})
  tarvo_precompile(${name} <gtest/gtest.h> <gmock/gmock.h>)
  set(_filter "*")
  if(ARG_SERIAL)
    set(_filter "-${ARG_SERIAL}")
    tarvo_discover_tests(${name} "${ARG_SERIAL}" "${ARG_LABELS}" RUN_SERIAL TRUE)
  endif()
  tarvo_discover_tests(${name} "${_filter}" "${ARG_LABELS}")
endfunction()

function(tarvo_discover_tests name filter labels)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "${filter}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" TIMEOUT 300
               # One variable per property: a list here would be split by the test discovery.
               ENVIRONMENT "TARVO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
               ENVIRONMENT_MODIFICATION "TARVO_BUILD_DIR=set:${CMAKE_BINARY_DIR}"
               ${ARGN})
endfunction()
