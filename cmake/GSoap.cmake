# tarvo_gsoap_bindings(<target> DECLARATION <file> SERVICES <name>... [SOURCES <file>...] [LIBS <lib>...])
#
# Runs soapcpp2 on one service declaration at build time (into the build folder, never the
# source tree) and makes an OBJECT library of the serializers, the proxy and service class of
# each named service, and the hand-written SOURCES that complete the generated classes.
#
# OBJECT, with default visibility: the shared gSOAP runtime calls back into the generated code
# (namespaces, soap_getelement, soap_putheader, ...), so every binary needs exactly one visible
# copy, linked in directly rather than through an archive that --exclude-libs would hide.
function(tarvo_gsoap_bindings target)
  cmake_parse_arguments(ARG "" "DECLARATION" "SERVICES;SOURCES;LIBS" ${ARGN})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(outputs ${gen}/soapC.cpp ${gen}/soapH.h ${gen}/soapStub.h)
  set(sources ${gen}/soapC.cpp)
  foreach(s IN LISTS ARG_SERVICES)
    list(APPEND outputs ${gen}/soap${s}Proxy.h ${gen}/soap${s}Proxy.cpp
                        ${gen}/soap${s}Service.h ${gen}/soap${s}Service.cpp ${gen}/${s}.nsmap)
    list(APPEND sources ${gen}/soap${s}Proxy.cpp ${gen}/soap${s}Service.cpp)
  endforeach()
  # -2 SOAP 1.2, -i proxy and service classes derive from the context, -t every element typed
  # (xsi:type), -L no sample libraries,
  # -x no sample messages, -w no WSDL/XSD files.
  # Run in the output folder on the declaration's relative path: the generated files name both,
  # and with absolute paths they would differ in every clone, so no clone's compiler cache would
  # serve another's objects without preprocessing them first.
  get_filename_component(_declaration ${ARG_DECLARATION} ABSOLUTE)
  file(RELATIVE_PATH _declaration ${gen} ${_declaration})
  file(MAKE_DIRECTORY ${gen})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${SOAPCPP2_EXECUTABLE} -2 -i -t -c++11 -L -x -w -I${GSOAP_IMPORT_DIR} ${_declaration}
    COMMAND ${CMAKE_COMMAND} -DFILE=${gen}/soapC.cpp -P ${CMAKE_SOURCE_DIR}/cmake/StripFaultTypes.cmake
    DEPENDS ${ARG_DECLARATION} ${CMAKE_SOURCE_DIR}/cmake/StripFaultTypes.cmake
    WORKING_DIRECTORY ${gen}
    COMMENT "Generating SOAP bindings from ${ARG_DECLARATION}"
    VERBATIM)
  add_library(${target} OBJECT ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${gen})
  target_link_libraries(${target} PUBLIC dep::gsoap ${ARG_LIBS})
  # Service operations that a class does not implement answer "no method".
  target_compile_definitions(${target} PUBLIC WITH_DEFAULT_VIRTUAL)
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-w")
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
endfunction()
