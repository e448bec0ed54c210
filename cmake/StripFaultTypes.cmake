# cmake -DFILE=<soapC.cpp> -P StripFaultTypes.cmake
#
# Every element is written with its xsi:type (soapcpp2 -t, which the server's peers need), but a
# SOAP 1.2 fault's Code Value and Reason Text must carry none: their serializers are given no type.
file(READ ${FILE} code)
set(value_typed [[(char*const*)(void*)&soap_tmp_SOAP_ENV__Value, "xsd:QName")]])
set(text_typed [["SOAP-ENV:Text", -1, (char*const*)&a->SOAP_ENV__Text, "xsd:string")]])
foreach(pattern IN ITEMS value_typed text_typed)
  string(FIND "${code}" "${${pattern}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "StripFaultTypes: ${pattern} not found in ${FILE}")
  endif()
endforeach()
string(REPLACE [[(char*const*)(void*)&soap_tmp_SOAP_ENV__Value, "xsd:QName")]]
               [[(char*const*)(void*)&soap_tmp_SOAP_ENV__Value, "")]] code "${code}")
string(REPLACE [["SOAP-ENV:Text", -1, (char*const*)&a->SOAP_ENV__Text, "xsd:string")]]
               [["SOAP-ENV:Text", -1, (char*const*)&a->SOAP_ENV__Text, "")]] code "${code}")
file(WRITE ${FILE} "${code}")
