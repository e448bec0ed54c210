#include "common/SafeXmlParser.h"

void ApplySafeParserSettings(xercesc::XercesDOMParser& parser)
{
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser.setDoSchema(false);
    parser.setLoadSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setSkipDTDValidation(true);
    // With no entity resolver answering, an external entity is left unresolved, never fetched.
    parser.setDisableDefaultEntityResolution(true);
}
