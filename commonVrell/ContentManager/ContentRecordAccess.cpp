/*
 * Creates and finds nodes in an entity's content record. A new node passes through three layers:
 * appending calls creating, which first draws an id and then applies the defaults of the record's
 * schema. The last id is kept twice, in the record and in the root's "lastid", and both are
 * updated together when an id is drawn. Lookups go by "nodeid" in document order, using the filter
 * only as a test for a single element. The schema is loaded anew from the record's bytes on each
 * use, so no parsed schema is shared between calls.
 */
#include "commonVrell/ContentManager/ContentRecordAccess.h"

#include "commonVrell/ContentManager/ContentSchema.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace xercesc;

DOMNodeFilter::FilterAction KivraContentNodeFilterByIndex::acceptNode(const DOMNode* node) const
{
    if (node->getNodeType() != DOMNode::ELEMENT_NODE)
        return FILTER_REJECT;
    const auto* element = static_cast<const DOMElement*>(node);
    if (!element->hasAttribute(u"nodeid"))
        return FILTER_SKIP;
    int id = 0;
    try
    {
        // Throws for text that is no number, which skips that element instead of ending the
        // search.
        id = XMLString::parseInt(element->getAttribute(u"nodeid"));
    }
    catch (const XMLException&)
    {
        return FILTER_SKIP;
    }
    // An id of 0 is never accepted, even if it was added, which is why a search for 0 finds
    // nothing.
    return id != 0 && ids_.contains(id) ? FILTER_ACCEPT : FILTER_SKIP;
}

int32_t ContentRecordNextNodeId(ContentRecord& record)
{
    const int32_t id = record.ReserveNodeId();
    // Checked before anything is stored, so a refusal leaves the last id and "lastid" as they
    // were.
    if (id <= 0)
        throw NorlaException(L"The node cannot be made: entity " + IntToWide(record.GetObjectId(), "C") +
                             L" has used every node id up to the largest, " + IntToWide(kLargestNodeId, "C") +
                             L".");
    record.SetLastNodeId(id);
    if (DOMDocument* document = record.GetDocument();
        document != nullptr && document->getDocumentElement() != nullptr)
        document->getDocumentElement()->setAttribute(u"lastid",
                                                     NorlaXMLChConv(IntToWide(id, "C")).GetXMLCh());
    return id;
}

DOMElement* ContentRecordCreateNode(ContentRecord& record, const std::wstring& name)
{
    DOMDocument* document = record.GetDocument();
    if (document == nullptr)
        return nullptr;
    // Drawn first: a node refused its id leaves nothing made.
    const int32_t id = ContentRecordNextNodeId(record);
    DOMElement* element = document->createElement(NorlaXMLChConv(name).GetXMLCh());
    if (element == nullptr)
        return nullptr;
    element->setAttribute(u"nodeid", NorlaXMLChConv(IntToWide(id, "C")).GetXMLCh());
    ContentSchema schema;
    schema.Load(record.GetSchemaBytes());
    std::vector<std::pair<std::wstring, std::wstring>> defaults;
    schema.DefaultAttributes(name, defaults);
    for (const auto& [attribute, value] : defaults)
        element->setAttribute(NorlaXMLChConv(attribute).GetXMLCh(), NorlaXMLChConv(value).GetXMLCh());
    return element;
}

DOMElement* ContentRecordAppendNewNode(ContentRecord& record, DOMElement* parent, const std::wstring& name)
{
    DOMElement* element = ContentRecordCreateNode(record, name);
    // Without a parent the new element is returned unattached and the record is not marked as
    // modified, though its id has been used up.
    if (element == nullptr || parent == nullptr)
        return element;
    parent->appendChild(element);
    record.SetModified(true);
    return element;
}

DOMElement* ContentRecordFindNodeById(ContentRecord& record, int32_t id)
{
    DOMDocument* document = record.GetDocument();
    if (document == nullptr || document->getDocumentElement() == nullptr)
        return nullptr;
    KivraContentNodeFilterByIndex filter;
    filter.AddIndex(id);
    // Walked by hand in document order: a node iterator stays listed in its document until the
    // document goes, which for the session's records is after the XML library has been ended.
    DOMElement* element = document->getDocumentElement();
    while (element != nullptr)
    {
        if (filter.acceptNode(element) == DOMNodeFilter::FILTER_ACCEPT)
            return element;
        if (DOMElement* child = element->getFirstElementChild())
        {
            element = child;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a next sibling. In a root
        // with children a and c, where a holds b, the walk goes from b up to a and on to c. From c
        // it climbs to the root, whose parent is the document and no element, so the walk ends.
        while (element != nullptr && element->getNextElementSibling() == nullptr)
        {
            DOMNode* parent = element->getParentNode();
            element = parent != nullptr && parent->getNodeType() == DOMNode::ELEMENT_NODE
                          ? static_cast<DOMElement*>(parent)
                          : nullptr;
        }
        if (element != nullptr)
            element = element->getNextElementSibling();
    }
    return nullptr;
}

std::wstring ContentRecordChildNameForAttribute(const ContentRecord& record, const DOMElement* element,
                                                const std::wstring& attribute, const std::wstring& value)
{
    if (element == nullptr)
        return {};
    ContentSchema schema;
    schema.Load(record.GetSchemaBytes());
    std::vector<std::wstring> names;
    schema.ChildElementsWithAttributeValue(NorlaXMLChConv(element->getTagName()).GetWide(), attribute, value,
                                           names);
    // An empty name means that the schema has no match, the same answer as for a null element.
    return names.empty() ? std::wstring() : names.front();
}

void ThrowWithLocation(const NorlaException& exception, const ThrowLocation* location)
{
    // The argument is const, so the site is set on a copy. What is thrown is a plain
    // NorlaException, even if the argument is of a derived class. A null location clears a site
    // recorded earlier.
    NorlaException copy(exception);
    if (location != nullptr)
        copy.SetThrowSite(location->file, location->line, location->function);
    else
        copy.SetThrowSite("", 0, "");
    throw copy;
}
