# Run by ctest as it starts (a test include file): registers one test per case of a GoogleTest
# program that the filter takes. The program's list of cases is kept beside it and made again only
# when the program is newer. Set by the includer: _tarvo_program, _tarvo_filter, _tarvo_list,
# _tarvo_reports, _tarvo_folder and the macro _tarvo_case_properties(test).
if(NOT EXISTS "${_tarvo_program}")
  return()
endif()
if(NOT EXISTS "${_tarvo_list}" OR "${_tarvo_program}" IS_NEWER_THAN "${_tarvo_list}")
  execute_process(COMMAND "${_tarvo_program}" --gtest_list_tests "--gtest_filter=${_tarvo_filter}"
                  OUTPUT_VARIABLE _tarvo_output RESULT_VARIABLE _tarvo_result)
  if(NOT _tarvo_result EQUAL 0)
    message(WARNING "${_tarvo_program} could not list its cases: ${_tarvo_result}")
    return()
  endif()
  file(WRITE "${_tarvo_list}" "${_tarvo_output}")
endif()
file(STRINGS "${_tarvo_list}" _tarvo_lines)
set(_tarvo_suite)
foreach(_tarvo_line IN LISTS _tarvo_lines)
  # "Suite." opens a suite; "  Case" (with a "  # GetParam() = ..." comment for a value) is a case.
  string(REGEX REPLACE " *#.*$" "" _tarvo_line "${_tarvo_line}")
  if(_tarvo_line MATCHES "^([^ ]+)\\.$")
    set(_tarvo_suite "${CMAKE_MATCH_1}")
  elseif(_tarvo_line MATCHES "^  ([^ ]+)$")
    set(_tarvo_case "${_tarvo_suite}.${CMAKE_MATCH_1}")
    string(REPLACE "/" "-" _tarvo_report "${_tarvo_case}")
    add_test("${_tarvo_case}" "${_tarvo_program}" "--gtest_filter=${_tarvo_case}"
             "--gtest_output=xml:${_tarvo_reports}/${_tarvo_report}.xml")
    set_tests_properties("${_tarvo_case}" PROPERTIES WORKING_DIRECTORY "${_tarvo_folder}")
    _tarvo_case_properties("${_tarvo_case}")
  endif()
endforeach()
