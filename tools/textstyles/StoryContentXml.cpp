/*
 * Moves a story's text to and from its content XML: one function builds a DOM from the whole
 * story, one turns a DOM into UTF-8 text and one inserts an element's content into a story. All
 * rely on the Xerces platform being initialised by the caller.
 */
#include "tools/textstyles/StoryContentXml.h"

#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"
#include "commonVrell/ContentManager/KivraContentUpdater.h"
#include "commonVrell/handles/VrellTextRange.h"

#include "common/TarvoXercesMemBufFormatTarget.h"

#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <stdexcept>
#include <typeinfo>

using namespace xercesc;

// The document returned belongs to the caller, who has to release() it.
DOMDocument* WriteStoryContentXml(host::Document& doc, host::UID story)
{
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    DOMDocument* dom = implementation->createDocument(nullptr, u"Story", nullptr);
    const VrellTextRange range = VrellTextRange::WholeText({&doc, story});
    CNorlaKivraXMLGenerator writer(dom);
    writer.WriteTextRange({&doc, story}, CNorlaKivraXMLGenerator::MakeRange(range.start, range.end),
                          dom->getDocumentElement(), 0, 0);
    return dom;
}

std::string SerialiseContentXml(const DOMDocument& dom)
{
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    // Xerces objects are given back with release(), not delete; this also happens if writing
    // throws.
    const auto release = [](auto* object) { object->release(); };
    std::unique_ptr<DOMLSSerializer, decltype(release)> serializer(implementation->createLSSerializer(),
                                                                   release);
    std::unique_ptr<DOMLSOutput, decltype(release)> output(implementation->createLSOutput(), release);
    TarvoXercesMemBufFormatTarget target(1023);
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    serializer->write(&dom, output.get());
    // The length is passed explicitly and the bytes are copied, because the buffer goes away with
    // target.
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

void InsertStoryContentXml(host::Document& doc, host::UID story, const DOMElement& content)
{
    int failed = 0;
    try
    {
        failed = KivraContentUpdater(&doc).InsertNodeText(content, {&doc, story}, 0);
    }
    catch (const std::bad_cast&)
    {
        // Turned into a runtime_error with a readable message; other exceptions pass through
        // unchanged. A non-zero result is reported the same way below.
        throw std::runtime_error("a value of the content XML is not a number");
    }
    if (failed != 0)
        throw std::runtime_error("the content could not be inserted into the story");
}
