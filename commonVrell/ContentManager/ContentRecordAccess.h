#pragma once
// What the content code does with an entity's content record: fresh node ids, new nodes with
// the schema's default attributes, finding a node by its id, the child element that a schema
// names by an attribute value, and throwing with a recorded throw site.

#include "session/api/ContentRecord.h"

#include "common/NorlaException.h"

#include <cstdint>
#include <set>
#include <string>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeFilter.hpp>

// Accepts the elements whose "nodeid" is one of its ids (never 0 or a text that is no number).
class KivraContentNodeFilterByIndex : public xercesc::DOMNodeFilter
{
public:
    KivraContentNodeFilterByIndex() = default;
    ~KivraContentNodeFilterByIndex() override = default;
    FilterAction acceptNode(const xercesc::DOMNode* node) const override;
    // Every kind of node; setting another mask changes nothing.
    virtual ShowType GetWhatToShow() const { return 0xFFFF; }
    virtual void SetWhatToShow(ShowType) {}
    void AddIndex(int32_t id) { ids_.insert(id); }

private:
    std::set<int32_t> ids_;
};

// The id the record reserves for a new node (its last node id plus one, unless the session gives
// a larger one), kept as its last node id and written to the root's "lastid". Throws
// NorlaException, in words, when the record has no id left (its last is the largest).
int32_t ContentRecordNextNodeId(ContentRecord& record);
// A new unattached element with a fresh "nodeid" and the schema's default attributes; null
// when the record has no document. Throws as ContentRecordNextNodeId does, making nothing.
xercesc::DOMElement* ContentRecordCreateNode(ContentRecord& record, const std::wstring& name);
// The new node as the parent's last child; the record counts as modified.
xercesc::DOMElement* ContentRecordAppendNewNode(ContentRecord& record, xercesc::DOMElement* parent,
                                                const std::wstring& name);
// The first element in document order, the root included, with that node id; null for 0.
xercesc::DOMElement* ContentRecordFindNodeById(ContentRecord& record, int32_t id);
// The first child element of the element's type that declares the attribute with that value.
std::wstring ContentRecordChildNameForAttribute(const ContentRecord& record,
                                                const xercesc::DOMElement* element,
                                                const std::wstring& attribute, const std::wstring& value);

// Where a throw comes from.
struct ThrowLocation
{
    const char* file;
    const char* function;
    int32_t line;
};

[[noreturn]] void ThrowWithLocation(const NorlaException& exception, const ThrowLocation* location);
