# cmake "-DSCHEMAS=<schema.xsd>;..." -DOUTPUT=<header> -P SchemaNumberElements.cmake
#
# Writes a header naming the elements of the schemas (as soapcpp2 writes them) whose type the SOAP
# runtime reads as a number or a boolean: it reads those through its 8-bit text, where a character
# reference past U+00FF keeps one byte. An element of a simple type of neither kind stops the
# build, and so does a name that is a number in one place and text in another: the check of
# references would not know what to refuse there.
cmake_minimum_required(VERSION 3.25)
set(number_types boolean byte short int long integer unsignedByte unsignedShort unsignedInt unsignedLong
    float double decimal)
set(text_types string)
set(numbers)
set(texts)
foreach(schema IN LISTS SCHEMAS)
  file(STRINGS ${schema} lines REGEX "<element name=\"[^\"]+\" type=\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "<element name=\"([^\"]+)\" type=\"([^\"]+)\"" matched "${line}")
    set(name ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    if(NOT type MATCHES "^xsd:(.+)$")
      continue() # one of the schemas' own types, whose elements are listed where it is declared
    endif()
    set(simple ${CMAKE_MATCH_1})
    if(simple IN_LIST number_types)
      list(APPEND numbers ${name})
    elseif(simple IN_LIST text_types)
      list(APPEND texts ${name})
    else()
      message(FATAL_ERROR "SchemaNumberElements: the element ${name} of ${schema} is of type ${type}, "
                          "neither a number nor text to the check of character references")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES numbers)
list(SORT numbers)
foreach(name IN LISTS numbers)
  if(name IN_LIST texts)
    message(FATAL_ERROR "SchemaNumberElements: the element ${name} is a number in one place and text in "
                        "another")
  endif()
endforeach()
if(NOT numbers)
  message(FATAL_ERROR "SchemaNumberElements: no element of a number or a boolean in ${SCHEMAS}")
endif()

set(header "#pragma once\n// Written at build time from the schemas of the plug-in's own service: the elements whose\n")
string(APPEND header "// values its SOAP runtime reads as a number or a boolean.\n\n#include <string_view>\n\n")
string(APPEND header "inline constexpr std::string_view kMiniServiceNumberElements[] = {\n")
foreach(name IN LISTS numbers)
  string(APPEND header "    \"${name}\",\n")
endforeach()
string(APPEND header "};\n")
# Written only when it changes, so that what includes it is not built again for nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} before)
endif()
if(NOT "${before}" STREQUAL "${header}")
  file(WRITE ${OUTPUT} "${header}")
endif()
