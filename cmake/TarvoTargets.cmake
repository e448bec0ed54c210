# Helpers that give every project target the same warnings and options.

# A sanitizer build instruments only what its lane tests: the layers and single files named below,
# and the lane's test programs. Everything else is compiled exactly as in the main build, so it
# comes out of the compiler cache the builds share; every program and library is linked with the
# sanitizer's run time all the same.
set(TARVO_ASAN_LAYERS tarvo_common tarvo_common_ui tarvo_media tarvo_properties tarvo_object_properties tarvo_filters
    tarvo_property_palette)
file(GLOB TARVO_ASAN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/files/*.cpp)
list(APPEND TARVO_ASAN_SOURCES ${PROJECT_SOURCE_DIR}/host/model/Database.cpp
     ${PROJECT_SOURCE_DIR}/host/kernel/DocumentUtilities.cpp ${PROJECT_SOURCE_DIR}/host/kernel/TextFromBytes.cpp
     ${PROJECT_SOURCE_DIR}/host/text/TextCodec.cpp ${PROJECT_SOURCE_DIR}/commonVrell/ContentManager/MemXferBytes.cpp)
# The stand-in server too: its threads call handlers the tests install and replace, and without
# its locks and reference counts in sight the sanitizer reports races that are none.
set(TARVO_TSAN_LAYERS tarvo_media tarvo_items tarvo_assets tarvo_displays tarvo_views tarvo_content_server)
set(TARVO_ASAN_OPTIONS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
set(TARVO_TSAN_OPTIONS -fsanitize=thread -fno-omit-frame-pointer)
if(TARVO_SANITIZE)
  set(TARVO_SANITIZER_OPTIONS ${TARVO_ASAN_OPTIONS})
  set(TARVO_INSTRUMENTED_LAYERS ${TARVO_ASAN_LAYERS})
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -fsanitize=address,undefined")
elseif(TARVO_SANITIZE_THREAD)
  set(TARVO_SANITIZER_OPTIONS ${TARVO_TSAN_OPTIONS})
  set(TARVO_INSTRUMENTED_LAYERS ${TARVO_TSAN_LAYERS})
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=thread")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -fsanitize=thread")
endif()

# True when this build instruments the target (a layer of the lists, or a program that asked).
function(_tarvo_instrumented target out)
  get_target_property(_asked ${target} TARVO_INSTRUMENTED)
  if(TARVO_SANITIZER_OPTIONS AND (_asked OR target IN_LIST TARVO_INSTRUMENTED_LAYERS))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(tarvo_apply_options target)
  # -Winvalid-pch: a shared precompiled header that does not fit a target says so.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Winvalid-pch)
  _tarvo_instrumented(${target} _instrumented)
  if(_instrumented)
    target_compile_options(${target} PRIVATE ${TARVO_SANITIZER_OPTIONS})
  endif()
  if(TARVO_SANITIZE)
    get_target_property(_sources ${target} SOURCES)
    foreach(_source IN LISTS _sources)
      get_filename_component(_source ${_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(_source IN_LIST TARVO_ASAN_SOURCES AND NOT _instrumented)
        # Its own flags, so the target's precompiled header does not fit it.
        set_source_files_properties(${_source} PROPERTIES COMPILE_OPTIONS "${TARVO_ASAN_OPTIONS}"
                                    SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
endfunction()

# Precompiled headers: JUCE's headers dominate the compile time of every translation unit that
# includes them, so they are precompiled; a target without JUCE gets the standard and formatting
# headers only, so it never sees a JUCE declaration. One precompiled header serves every target of
# a kind (library or test program, with or without JUCE, sanitized or not): each weighs a few
# hundred megabytes, and one per target filled the disk of a clean build.
option(TARVO_PCH "Precompile the heavy third-party headers" ON)
set(TARVO_PCH_BASE_HEADERS
  <fmt/format.h> <algorithm> <filesystem> <functional> <map> <memory> <mutex> <optional> <string> <vector>)
set(TARVO_PCH_JUCE_HEADERS <juce_gui_basics/juce_gui_basics.h>)
set(TARVO_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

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

# The target that holds the precompiled header of one kind, made on first use. It is compiled as
# its users are (a library's code is position-independent, a program's position-independent
# executable code; the precompiled header is only valid for the same settings).
function(_tarvo_pch_holder kind out)
  set(_name tarvo_pch_${kind})
  string(REPLACE "_" ";" _traits ${kind})
  if(NOT TARGET ${_name})
    set(_source ${CMAKE_BINARY_DIR}/pch/${_name}.cpp)
    if("program" IN_LIST _traits)
      file(CONFIGURE OUTPUT ${_source} CONTENT "int main() { return 0; }\n")
      add_executable(${_name} ${_source})
    else()
      file(CONFIGURE OUTPUT ${_source} CONTENT "int TarvoPchHolder() { return 0; }\n")
      add_library(${_name} STATIC ${_source})
    endif()
    set(_headers)
    if("juce" IN_LIST _traits)
      target_link_libraries(${_name} PRIVATE tarvo_juce)
      list(APPEND _headers ${TARVO_PCH_JUCE_HEADERS})
    endif()
    list(APPEND _headers ${TARVO_PCH_BASE_HEADERS})
    target_link_libraries(${_name} PRIVATE fmt::fmt)
    if("program" IN_LIST _traits)
      target_link_libraries(${_name} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND _headers ${TARVO_PCH_TEST_HEADERS})
    endif()
    if("sanitized" IN_LIST _traits)
      set_target_properties(${_name} PROPERTIES TARVO_INSTRUMENTED ON)
    endif()
    tarvo_apply_options(${_name})
    target_precompile_headers(${_name} PRIVATE ${_headers})
  endif()
  set(${out} ${_name} PARENT_SCOPE)
endfunction()

# tarvo_precompile(<target> [PROGRAM])
function(tarvo_precompile target)
  if(NOT TARVO_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "PROGRAM" "" "" ${ARGN})
  _tarvo_instrumented(${target} _instrumented)
  _tarvo_reaches_juce(${target} _uses_juce)
  set(_kind)
  if(ARG_PROGRAM)
    list(APPEND _kind program)
  else()
    list(APPEND _kind library)
  endif()
  if(_uses_juce)
    list(APPEND _kind juce)
  endif()
  if(_instrumented)
    list(APPEND _kind sanitized)
  endif()
  list(JOIN _kind "_" _kind)
  _tarvo_pch_holder(${_kind} _holder)
  target_precompile_headers(${target} REUSE_FROM ${_holder})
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

# The lanes a test runs in. The main build has two: "plain" (no display: DISPLAY is unset) and
# "display" (a virtual display of the pool scripts/test starts, handed out by ctest as the resource
# "displays", one to each test). A sanitizer build (TARVO_SANITIZE, TARVO_SANITIZE_THREAD) has one,
# "asan" or "tsan", made of the programs that ask for it; its other programs are not built.
if(TARVO_SANITIZE)
  set(TARVO_SANITIZER_LANE asan)
elseif(TARVO_SANITIZE_THREAD)
  set(TARVO_SANITIZER_LANE tsan)
else()
  set(TARVO_SANITIZER_LANE)
endif()
# The lane of a test without a display in this build.
if(TARVO_SANITIZER_LANE)
  set(TARVO_PLAIN_LANE ${TARVO_SANITIZER_LANE})
else()
  set(TARVO_PLAIN_LANE plain)
endif()

# Everything the test command builds: the test programs and what they run.
if(NOT TARGET tarvo_suite)
  add_custom_target(tarvo_suite)
endif()

# tarvo_test(<name> SOURCES <files or globs>... [LIBS <lib>...] [LABELS <label>...] [DISPLAY]
#            [SHARDS <n>] [PER_CASE <gtest filter>] [ALONE <gtest filter>]
#            [ASAN [<gtest filter>]] [TSAN [<gtest filter>]] [STRESS])
# tarvo_path_definitions(<target> NAME=VALUE...)
# Definitions whose values are paths of this checkout or its build (a fixture folder, a tool's
# binary): each goes only to the target's sources that name it. An object made with such a value
# differs in every clone, so the compiler cache cannot share it between clones; kept off the
# other sources of the target, those stay hits in a fresh clone.
function(tarvo_path_definitions target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_folder ${target} SOURCE_DIR)
  foreach(_source IN LISTS _sources)
    get_filename_component(_path "${_source}" ABSOLUTE BASE_DIR "${_folder}")
    if(NOT _path MATCHES "\\.(c|cpp)$" OR NOT EXISTS "${_path}")
      continue()
    endif()
    file(READ "${_path}" _text)
    foreach(_definition IN LISTS ARGN)
      string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" _macro "${_definition}")
      string(FIND "${_text}" "${_macro}" _at)
      if(_at GREATER -1)
        set_property(SOURCE "${_path}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
                     "${_definition}")
      endif()
    endforeach()
  endforeach()
endfunction()

# One GoogleTest program, run whole in one process (or in SHARDS processes that split its cases),
# so that a case cannot lean on what a process of its own would have given it.
#   DISPLAY   it draws: it runs in the display lane, on a display of its own.
#   PER_CASE  cases of seconds each (those that start tarvo-host): one ctest test per case, so the
#             parallel run stays busy; the rest of the program runs whole.
#   ALONE     cases that need the whole machine: each runs with nothing beside it. Say why beside.
#   ASAN/TSAN the program also runs in that sanitizer's build (those of its cases the filter takes).
#   STRESS    a long fault-finder: a few rounds in the main build, every round in a sanitizer build
#             (tests read the rounds through tests/support/StressRounds.h).
function(tarvo_test name)
  cmake_parse_arguments(ARG "DISPLAY;STRESS" "SHARDS;PER_CASE;ALONE" "SOURCES;LIBS;LABELS;ASAN;TSAN" ${ARGN})
  set(_sources)
  foreach(s IN LISTS ARG_SOURCES)
    file(GLOB _s CONFIGURE_DEPENDS ${s})
    list(APPEND _sources ${_s})
  endforeach()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock tarvo_test_support)
  target_link_options(${name} PRIVATE ${TARVO_JEMALLOC_LINK_OPTIONS})
  set(_in_lane FALSE)
  if(TARVO_SANITIZER_LANE)
    string(TOUPPER ${TARVO_SANITIZER_LANE} _key)
    if(DEFINED ARG_${_key} OR "${_key}" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
      set(_in_lane TRUE)
      set_target_properties(${name} PROPERTIES TARVO_INSTRUMENTED ON)
    endif()
  endif()
  tarvo_apply_options(${name})
  tarvo_precompile(${name} PROGRAM)

  set(_filter "*")
  if(TARVO_SANITIZER_LANE)
    # Only the programs of this build's lane are built and run, with the cases the lane takes.
    if(NOT _in_lane)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
      return()
    endif()
    if(ARG_${_key})
      set(_filter "${ARG_${_key}}")
    endif()
    set(_lane ${TARVO_SANITIZER_LANE})
    set(_rounds all)
  elseif(ARG_DISPLAY)
    set(_lane display)
    set(_rounds few)
  else()
    set(_lane plain)
    set(_rounds few)
  endif()
  add_dependencies(tarvo_suite ${name})

  # What every test of the program gets, kept apart so that list values stay whole.
  set(_labels ${ARG_LABELS} ${_lane})
  if(ARG_STRESS)
    list(APPEND _labels stress)
  endif()
  set(_environment "TARVO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data" "TARVO_BUILD_DIR=${CMAKE_BINARY_DIR}"
                   "TARVO_STRESS_ROUNDS=${_rounds}")
  set(_changes)
  set(_resources)
  if(ARG_DISPLAY)
    set(_resources "displays:1")
  elseif(NOT ARG_DISPLAY)
    set(_changes "DISPLAY=unset:")
  endif()

  # The cases that do not run with the rest, each a ctest test of its own.
  set(_apart)
  if(NOT TARVO_SANITIZER_LANE)
    foreach(_part PER_CASE ALONE)
      if(ARG_${_part})
        list(APPEND _apart "${ARG_${_part}}")
        _tarvo_test_cases(${name} ${_part} "${ARG_${_part}}" "${_labels}" "${_environment}" "${_changes}"
                          "${_resources}")
      endif()
    endforeach()
  endif()
  if(_apart)
    list(JOIN _apart ":" _apart)
    if(_filter STREQUAL "*")
      set(_filter "-${_apart}")
    else()
      set(_filter "${_filter}-${_apart}")
    endif()
  endif()

  set(_shards 1)
  if(ARG_SHARDS AND NOT TARVO_SANITIZER_LANE)
    set(_shards ${ARG_SHARDS})
  endif()
  math(EXPR _last "${_shards} - 1")
  foreach(_shard RANGE ${_last})
    set(_test ${name})
    set(_shard_environment)
    if(_shards GREATER 1)
      set(_test "${name}/${_shard}")
      set(_shard_environment "GTEST_TOTAL_SHARDS=${_shards}" "GTEST_SHARD_INDEX=${_shard}")
    endif()
    string(REPLACE "/" "-" _report ${_test})
    add_test(NAME ${_test} COMMAND ${name} "--gtest_filter=${_filter}"
             "--gtest_output=xml:${CMAKE_BINARY_DIR}/test-reports/${_report}.xml"
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${_test} PROPERTIES LABELS "${_labels}" TIMEOUT 600
                         ENVIRONMENT "${_environment};${_shard_environment}")
    if(_changes)
      set_tests_properties(${_test} PROPERTIES ENVIRONMENT_MODIFICATION "${_changes}")
    endif()
    if(_resources)
      set_tests_properties(${_test} PROPERTIES RESOURCE_GROUPS "${_resources}")
    endif()
  endforeach()
endfunction()

# One ctest test per case of the program that the filter takes, found when ctest starts (the
# program lists its cases; the list is kept until the program changes).
function(_tarvo_test_cases name part filter labels environment changes resources)
  set(_properties "LABELS [==[${labels}]==] TIMEOUT 300 ENVIRONMENT [==[${environment}]==]")
  if(changes)
    string(APPEND _properties " ENVIRONMENT_MODIFICATION [==[${changes}]==]")
  endif()
  if(resources)
    string(APPEND _properties " RESOURCE_GROUPS [==[${resources}]==]")
  endif()
  if(part STREQUAL "ALONE")
    string(APPEND _properties " RUN_SERIAL TRUE")
  endif()
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_${part}_cases.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT "\
set(_tarvo_program [==[$<TARGET_FILE:${name}>]==])
set(_tarvo_filter [==[${filter}]==])
set(_tarvo_list [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_${part}_cases.list]==])
set(_tarvo_reports [==[${CMAKE_BINARY_DIR}/test-reports/${name}]==])
set(_tarvo_folder [==[${CMAKE_CURRENT_BINARY_DIR}]==])
macro(_tarvo_case_properties test)
  set_tests_properties(\"\${test}\" PROPERTIES ${_properties})
endmacro()
include([==[${PROJECT_SOURCE_DIR}/cmake/TestCaseDiscovery.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
