/*
 * Gives each test a fresh host document and an empty Xerces document, and turns what the writer
 * produces into strings that are easy to compare. A test makes a frame, takes its story and passes
 * it to Nodes, which has Write run a new generator over the range and then flattens the resulting
 * element. ExpectGolden instead compares an element's text with a stored file. Elements from Write
 * belong to dom_, so they are valid only until the fixture is destroyed.
 */
#pragma once
// A server document (id 31) in the session substitute and a DOM document whose nodes the
// content XML writer fills, for the writer's tests.

#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"
#include "tests/commonVrell/ContentXmlTestSupport.h"
#include "tests/commonVrell/KivraFixture.h"

#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

#include <fmt/format.h>

constexpr int32_t kDocId = 31;

// Named for the test selection "content_xml".
class content_xml_writer : public KivraFixture
{
protected:
    content_xml_writer()
        : handle_(NewServerDocument(L"Contenido", 1, kDocId)),
          doc_(*dynamic_cast<host::Document*>(handle_.GetDatabase())),
          dom_(xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core")->createDocument(
              nullptr, u"EI", nullptr))
    {
    }
    ~content_xml_writer() override { dom_->release(); }

    host::UID Frame(const host::Bounds& bounds, const std::u16string& text = {})
    {
        return host::TextStories::CreateTextFrame(doc_, doc_.GetSpreads().front(), doc_.GetLayers().front(),
                                                  bounds, text);
    }
    host::UID StoryOf(host::UID frame) { return host::TextStories::GetStory(doc_, frame); }
    int Length(host::UID story) { return static_cast<int>(host::TextStories::GetText(doc_, story).size()); }

    // A new node element below the document element, with the range of the story written into it.
    xercesc::DOMElement* Write(host::UID story, int start, int end, int32_t tagObjectId = 42)
    {
        xercesc::DOMElement* node = dom_->createElement(u"node");
        dom_->getDocumentElement()->appendChild(node);
        CNorlaKivraXMLGenerator writer(dom_);
        writer.WriteTextRange({&doc_, story}, CNorlaKivraXMLGenerator::MakeRange(start, end), node, 6,
                              tagObjectId);
        return node;
    }
    std::vector<std::string> Nodes(host::UID story, int start, int end)
    {
        return content_xml_test::Nodes(Write(story, start, end));
    }
    std::vector<std::string> Nodes(host::UID story) { return Nodes(story, 0, Length(story)); }

    // Checks that the text parses back before comparing it, so malformed output shows up as such
    // even when the golden file holds the same text.
    void ExpectGolden(xercesc::DOMElement* node, const std::string& name)
    {
        const std::string written = content_xml_test::GoldenText(node);
        EXPECT_TRUE(content_xml_test::ParsesBack(written)) << written;
        EXPECT_EQ(written, content_xml_test::ReadGolden(name)) << "written:\n" << written;
    }

    // Must stay declared before doc_, whose initializer reads the database out of this handle.
    KivraDocument handle_;
    host::Document& doc_;
    xercesc::DOMDocument* dom_;
};

// Builds the document-qualified id the writer uses in its marks: uid 205 gives "31_205".
inline std::string Ref(host::UID uid)
{
    return fmt::format("{}_{}", kDocId, uid);
}
