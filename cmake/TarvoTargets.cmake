# Helpers that give every project target the same warnings and options.

function(tarvo_apply_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TARVO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# tarvo_layer(<target> [SHARED|STATIC] DIRS <dir>... LIBS <lib>...)
# One library per layer; its sources are the .cpp files of the listed folders.
function(tarvo_layer target)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(_sources)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB _s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND _sources ${_s})
  endforeach()
  if(ARG_SHARED)
    add_library(${target} SHARED ${_sources})
  else()
    add_library(${target} STATIC ${_sources})
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  tarvo_apply_options(${target})
endfunction()

# tarvo_test(<name> SOURCES <files or globs>... LIBS <lib>... [LABELS <label>...])
# One GoogleTest program; each test is its own CTest case.
function(tarvo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(_sources)
  foreach(s IN LISTS ARG_SOURCES)
    file(GLOB _s CONFIGURE_DEPENDS ${s})
    list(APPEND _sources ${_s})
  endforeach()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock tarvo_test_support)
  tarvo_apply_options(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300
               # One variable per property: a list here would be split by the test discovery.
               ENVIRONMENT "TARVO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
               ENVIRONMENT_MODIFICATION "TARVO_BUILD_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()
