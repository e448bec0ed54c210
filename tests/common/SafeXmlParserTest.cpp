// XML from outside parsed within bounds: entities that expand without end or add more text than a
// document may, document types where the format has none, attributes given default values,
// elements nested deeper than anything reads them, more nodes than any content builds, an XML
// version the DOM does not know and a cut file each end the parse with one error that says why.
// Internal entities leave their text in the tree, never a reference to them.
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

// An internal entity of the length given, referred to `count` times in the markup made of `each`,
// where "&e;" stands for one reference.
std::string Expanded(size_t length, const std::string& each, int count = 999, const std::string& entity = "")
{
    std::string xml =
        "<!DOCTYPE r [<!ENTITY e \"" + (entity.empty() ? std::string(length, 'x') : entity) + "\">]><r>";
    for (int i = 0; i < count; ++i)
        xml += each;
    return xml + "</r>";
}

// One element of 999 attributes, a hundred to a line, each a reference to an internal entity of
// 300,000 characters: the scanner takes every value before it hands the element over, and the
// bound is passed on the first line of them (300 million characters took 600 MB when the
// element was counted whole, 1.2 GB with namespaces).
std::string ExpandedAttributesOfOneElement(const std::string& prefix)
{
    std::string xml =
        "<!DOCTYPE r [<!ENTITY e \"" + std::string(300000, 'x') + "\">]><r xmlns:p=\"urn:p\">\n<P";
    for (int i = 0; i < 999; ++i)
        xml += (i % 100 == 99 ? "\n " : " ") + prefix + "a" + std::to_string(i) + "=\"&e;\"";
    return xml + "/></r>";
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
    bool namespaces = false;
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
    parser.setDoNamespaces(c.namespaces);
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
    // The parser reads the next document as if nothing had happened, its entities too.
    const std::string plain = c.documentType == XmlDocumentType::Allowed
                                  ? "<!DOCTYPE p [<!ENTITY e \"ok\">]><p a=\"&e;\">&e;</p>"
                                  : "<p>ok</p>";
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
                    Case{"ExpandedText", Expanded(2000, "&e;"), XmlDocumentType::Allowed,
                         "line 1: its entity references add more than 1000000 characters to the document"},
                    Case{"ExpandedAttributeValue",
                         "<!DOCTYPE r [<!ENTITY e \"" + std::string(2000, 'x') + "\">]><r a=\"" +
                             []
                             {
                                 std::string refs;
                                 for (int i = 0; i < 999; ++i)
                                     refs += "&e;";
                                 return refs;
                             }() +
                             "\"/>",
                         XmlDocumentType::Allowed,
                         "line 1: its entity references add more than 1000000 characters to the document"},
                    Case{"ExpandedAttributes", Expanded(2000, "<P a=\"&e;\"/>"), XmlDocumentType::Allowed,
                         "its entity references add more than 1000000 characters"},
                    Case{"ExpandedAttributesOfOneElement", ExpandedAttributesOfOneElement(""),
                         XmlDocumentType::Allowed, "line 2: its entity references add more than 1000000"},
                    Case{"ExpandedPrefixedAttributesOfOneElement", ExpandedAttributesOfOneElement("p:"),
                         XmlDocumentType::Allowed, "line 2: its entity references add more than 1000000",
                         true},
                    Case{"ExpandedComments", Expanded(0, "&e;", 999, "<!--" + std::string(2000, 'x') + "-->"),
                         XmlDocumentType::Allowed, "its entity references add more than 1000000 characters"},
                    Case{"ExpansionsWithinTheBound", Expanded(1000, "&e;"), XmlDocumentType::Allowed, ""},
                    Case{"LongTextWithoutEntities", "<r>" + std::string(3000000, 'x') + "</r>",
                         XmlDocumentType::Refused, ""},
                    Case{"AttributeDefault", R"(<!DOCTYPE r [<!ATTLIST r x CDATA "d">]><r/>)",
                         XmlDocumentType::Allowed, "line 1: a default value of the attribute 'x' of 'r'"},
                    Case{"FixedAttribute", R"(<!DOCTYPE r [<!ATTLIST q y CDATA #FIXED "d">]><r/>)",
                         XmlDocumentType::Allowed, "a default value of the attribute 'y' of 'q'"},
                    Case{"AttributesWithoutDefaults",
                         R"(<!DOCTYPE r [<!ATTLIST r x CDATA #IMPLIED y CDATA #REQUIRED>]><r/>)",
                         XmlDocumentType::Allowed, ""},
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

// What each kind of node counts against the limit: the parse that reaches it exactly is read, one
// node more is refused with the limit named, and the parser reads the next document afresh.
TEST(SafeXmlNodes, EveryNodeAndDeclarationCountsAgainstTheLimit)
{
    XercesScope xerces;
    struct Case
    {
        const char* name;
        std::string xml;
        XMLSize_t nodes;
    };
    const Case cases[] = {
        {"Elements", "<r><P/><P/><P/></r>", 4},
        {"Attributes", R"(<r a="1" b="2"><P c="3"/></r>)", 5},
        {"TextBetweenElements", "<r>a<P/>b&amp;c<P/></r>", 5},
        {"CharacterReferencesInOneText", "<r>a&#65;b&#x42;c&lt;</r>", 2},
        {"CDataCommentsAndInstructions", "<r><![CDATA[x]]><!--c--><?pi data?></r>", 4},
        {"DeclarationsOfTheInternalSubset",
         R"(<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED><!ENTITY e "text">)"
         R"(<!NOTATION n SYSTEM "n">]><r>&e;</r>)",
         // the four declarations, the element and the entity's text
         6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(c.xml.data()), c.xml.size(),
                                                "x");
        SafeXmlParser exact(XmlDocumentType::Allowed);
        exact.SetNodeLimit(c.nodes);
        EXPECT_NO_THROW(exact.ParseSafely(source));
        EXPECT_EQ(exact.GetNodeCount(), c.nodes);
        EXPECT_FALSE(exact.PassedNodeLimit());

        SafeXmlParser short_(XmlDocumentType::Allowed);
        short_.SetNodeLimit(c.nodes - 1);
        try
        {
            short_.ParseSafely(source);
            ADD_FAILURE() << "parsed";
        }
        catch (const SafeXmlError& e)
        {
            EXPECT_THAT(e.what(), testing::HasSubstr("the document builds more than " +
                                                     std::to_string(c.nodes - 1) + " nodes"));
        }
        EXPECT_TRUE(short_.PassedNodeLimit());
        const std::string plain = "<p/>";
        const xercesc::MemBufInputSource next(reinterpret_cast<const XMLByte*>(plain.data()), plain.size(),
                                              "y");
        EXPECT_NO_THROW(short_.ParseSafely(next));
        EXPECT_EQ(short_.GetNodeCount(), 1u);
    }
}

// Without a lower limit a parse stops at kMaxNodes (what a package's merge meets, tested with it);
// a limit never rises above it.
TEST(SafeXmlNodes, TheLimitIsTheMostNodesAnyDocumentBuildsAtMost)
{
    XercesScope xerces;
    SafeXmlParser parser(XmlDocumentType::Refused);
    EXPECT_EQ(parser.GetNodeLimit(), SafeXmlParser::kMaxNodes);
    parser.SetNodeLimit(SafeXmlParser::kMaxNodes + 10);
    EXPECT_EQ(parser.GetNodeLimit(), SafeXmlParser::kMaxNodes);
    parser.SetNodeLimit(3);
    EXPECT_EQ(parser.GetNodeLimit(), 3u);
}

// An internal entity's text, markup included, stands in the tree where it was referred to: the
// tree written out again parses without the document type that declared it.
TEST(SafeXmlEntities, InternalEntitiesLeaveTheirTextNeverAReference)
{
    XercesScope xerces;
    const std::string xml = R"(<!DOCTYPE math [<!ENTITY e "x"><!ENTITY b "<mi>&e;y</mi>">]>)"
                            "<math><mi>&e;</mi>&b;</math>";
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "x");
    SafeXmlParser parser(XmlDocumentType::Allowed);
    const xercesc::DOMDocument* document = parser.ParseSafely(source);
    const xercesc::DOMElement* math = document->getDocumentElement();
    std::vector<std::pair<int, std::u16string>> children;
    for (const xercesc::DOMNode* child = math->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        children.emplace_back(child->getNodeType(), child->getTextContent());
    EXPECT_EQ(children,
              (std::vector<std::pair<int, std::u16string>>{{xercesc::DOMNode::ELEMENT_NODE, u"x"},
                                                           {xercesc::DOMNode::ELEMENT_NODE, u"xy"}}));
    for (const xercesc::DOMNode* mi = math->getFirstChild(); mi != nullptr; mi = mi->getNextSibling())
        for (const xercesc::DOMNode* inner = mi->getFirstChild(); inner != nullptr;
             inner = inner->getNextSibling())
            EXPECT_EQ(inner->getNodeType(), xercesc::DOMNode::TEXT_NODE);
}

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
