#pragma once
// XML from outside is parsed without loading anything else: no external entities, no external
// DTDs, no schemas fetched, no validation.

#include <xercesc/parsers/XercesDOMParser.hpp>

void ApplySafeParserSettings(xercesc::XercesDOMParser& parser);
