/*
 * Reads attributes of a content node for the XML writers, with a fallback of 0 or false, so that
 * callers can pass a null element or one without the attribute and need no check of their own.
 */
#include "commonVrell/ContentManager/ContentNodeAttributes.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"

#include <xercesc/util/XMLString.hpp>

int32_t ContentNodeIdOf(const xercesc::DOMElement* element)
{
    if (element == nullptr || !element->hasAttribute(u"nodeid"))
        return 0;
    try
    {
        return WideToInt(NorlaXMLChConv(element->getAttribute(u"nodeid")).GetWide(), "C");
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

bool ContentNodeHasNoFixedImageWidth(const xercesc::DOMElement* element)
{
    return element != nullptr &&
           xercesc::XMLString::equals(element->getAttribute(u"nofixedimagewidth"), u"true");
}
