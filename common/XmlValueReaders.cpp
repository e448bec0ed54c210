/*
 * Turns attribute text into numbers, falling back to the caller's default when the attribute is
 * absent or malformed, and filters text for XML output. The integer reader walks the UTF-16 units
 * itself; the double reader converts to wide text, reads it through a stream and turns that
 * reader's std::bad_cast into the default.
 */
#include "common/XmlValueReaders.h"

#include "common/NorlaXMLChConv.h"

#include <limits>
#include <locale>
#include <sstream>
#include <typeinfo>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/util/XMLChar.hpp>

namespace
{
bool IsXmlSpace(XMLCh c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A sign and digits between optional white space; false outside the range of int.
bool ParseWholeInt(const XMLCh* text, int& value)
{
    while (IsXmlSpace(*text))
        ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        ++text;
    if (*text < u'0' || *text > u'9')
        return false;
    int64_t magnitude = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
    {
        magnitude = magnitude * 10 + (*text - u'0');
        // Checked at each digit, so a long run of digits cannot overflow the 64-bit magnitude. The
        // limit is one above the int maximum to let -2147483648 through; 2147483648 without a
        // minus is refused after the loop.
        if (magnitude > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    while (IsXmlSpace(*text))
        ++text;
    const int64_t result = negative ? -magnitude : magnitude;
    if (*text != 0 || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

bool IsLeadSurrogate(XMLCh c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsTrailSurrogate(XMLCh c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

int GetXmlIntAttribute(const xercesc::DOMElement* element, const XMLCh* name, int defaultValue)
{
    const xercesc::DOMAttr* attribute = element->getAttributeNode(name);
    int value = 0;
    if (attribute == nullptr || !ParseWholeInt(attribute->getValue(), value))
        return defaultValue;
    return value;
}

double GetXmlDoubleAttribute(const xercesc::DOMElement* element, const XMLCh* name, double defaultValue)
{
    const xercesc::DOMAttr* attribute = element->getAttributeNode(name);
    if (attribute == nullptr)
        return defaultValue;
    try
    {
        return WideToDouble(NorlaXMLChConv(attribute->getValue()).GetWide(), "C");
    }
    catch (const std::bad_cast&)
    {
        return defaultValue;
    }
}

double WideToDouble(const wchar_t* text, const std::string& localeName)
{
    // Null is read as empty text, which fails the extraction and throws.
    std::wistringstream stream(text != nullptr ? text : L"");
    stream.imbue(std::locale(localeName));
    double value = 0;
    stream >> value;
    if (stream.fail())
        throw std::bad_cast();
    stream >> std::ws;
    // Only eof() is tested because std::ws may set failbit when the number already ended the text.
    // "1.5 " passes; "1.5x" stops at the x and throws.
    if (!stream.eof())
        throw std::bad_cast();
    return value;
}

std::u16string SanitizeXmlText(const XMLCh* text)
{
    std::u16string result;
    if (text == nullptr)
        return result;
    for (; *text != 0; ++text)
    {
        // Looking at text[1] stays within the string: text[0] is not the terminator, so text[1] is
        // at worst the terminator, which is no trail surrogate.
        if (IsLeadSurrogate(text[0]) && IsTrailSurrogate(text[1]))
        {
            result.push_back(text[0]);
            result.push_back(text[1]);
            // Steps over the second half of the pair; the loop steps over the first.
            ++text;
        }
        else if (!IsLeadSurrogate(*text) && !IsTrailSurrogate(*text) && xercesc::XMLChar1_0::isXMLChar(*text))
        {
            result.push_back(*text);
        }
    }
    return result;
}
