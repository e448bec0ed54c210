// XML from outside parsed within bounds: entities that expand without end, document types where
// the format has none, elements nested deeper than anything reads them, an XML version the DOM
// does not know and a cut file each end the parse with one error that says why.
#include "common/SafeXmlParser.h"
#include "tests/common/FoundationTestHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>

namespace
{
// Internal entities that name each other: a few hundred bytes that expand to gigabytes.
std::string NestedEntities()
{
    std::string xml = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    for (char name = 'b'; name <= 'j'; ++name)
    {
        xml += std::string("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i)
            xml += std::string("&") + static_cast<char>(name - 1) + ";";
        xml += "\">";
    }
    return xml + "]><r>&j;</r>";
}

std::string Nested(int depth)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

struct Case
{
    const char* name;
    std::string xml;
    XmlDocumentType documentType;
    std::string error; // empty: parsed
};

class SafeXmlParsing : public testing::TestWithParam<Case>
{
protected:
    XercesScope xerces;
};

TEST_P(SafeXmlParsing, EndsWithTheReasonOrTheDocument)
{
    const Case& c = GetParam();
    SafeXmlParser parser(c.documentType);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(c.xml.data()), c.xml.size(),
                                            "x");
    try
    {
        const xercesc::DOMDocument* document = parser.ParseSafely(source);
        EXPECT_EQ(c.error, "") << "parsed";
        EXPECT_NE(document->getDocumentElement(), nullptr);
    }
    catch (const SafeXmlError& e)
    {
        EXPECT_THAT(e.what(), testing::HasSubstr(c.error));
        EXPECT_NE(c.error, "") << e.what();
    }
    // The parser reads the next document as if nothing had happened.
    const std::string plain = "<p>ok</p>";
    const xercesc::MemBufInputSource next(reinterpret_cast<const XMLByte*>(plain.data()), plain.size(), "y");
    EXPECT_NO_THROW(parser.ParseSafely(next));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SafeXmlParsing,
    testing::Values(Case{"NestedEntities", NestedEntities(), XmlDocumentType::Allowed,
                         "more than '1000' entity expansions"},
                    Case{"AFewEntities", "<!DOCTYPE r [<!ENTITY e \"text\">]><r>&e;&e;</r>",
                         XmlDocumentType::Allowed, ""},
                    Case{"ManyPredefinedEntities",
                         "<r>" + std::string(20000, ' ') +
                             []
                             {
                                 std::string refs;
                                 for (int i = 0; i < 5000; ++i)
                                     refs += "&amp;&#65;";
                                 return refs;
                             }() +
                             "</r>",
                         XmlDocumentType::Refused, ""},
                    Case{"DocumentTypeRefused", "<!DOCTYPE r [<!ENTITY e \"text\">]><r>&e;</r>",
                         XmlDocumentType::Refused,
                         "line 1: a document type declaration, which this format never has"},
                    Case{"Deepest", Nested(512), XmlDocumentType::Refused, ""},
                    Case{"TooDeep", Nested(513), XmlDocumentType::Refused,
                         "elements are nested more than 512 levels deep"},
                    Case{"FarTooDeep", Nested(100000), XmlDocumentType::Refused,
                         "elements are nested more than 512 levels deep"},
                    Case{"Xml12", "<?xml version=\"1.2\"?><a/>", XmlDocumentType::Refused, "not support"},
                    Case{"Truncated", "<a><b>text", XmlDocumentType::Refused,
                         "input ended before all started tags were ended"},
                    Case{"Empty", "", XmlDocumentType::Refused, "line 1:"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A parser made elsewhere takes the same entity bound.
TEST(SafeXmlSettings, BoundEntitiesOfAnyParser)
{
    XercesScope xerces;
    xercesc::XercesDOMParser parser;
    ApplySafeParserSettings(parser);
    xercesc::HandlerBase errors;
    parser.setErrorHandler(&errors);
    const std::string xml = NestedEntities();
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "x");
    EXPECT_THROW(parser.parse(source), xercesc::SAXParseException);
}
} // namespace
