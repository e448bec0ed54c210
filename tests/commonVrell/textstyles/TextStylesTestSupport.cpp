/*
 * Builds a small Xerces document for tests to write into and reads its processing instructions
 * back as pairs of wide strings, target then data, so they compare as plain vectors. A Dom owns
 * one document with a Story root. Written and Take both walk the tree from that root, and Take
 * also empties it. Only and Targets narrow such a list and keep its order.
 */
#include "tests/commonVrell/textstyles/TextStylesTestSupport.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

using namespace xercesc;

namespace textstyles_test
{
namespace
{
void Collect(const DOMNode* node, Instructions& out)
{
    for (const DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (child->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE)
        {
            const auto* pi = static_cast<const DOMProcessingInstruction*>(child);
            out.emplace_back(NorlaXMLChConv(pi->getTarget()).GetWide(),
                             NorlaXMLChConv(pi->getData()).GetWide());
        }
        // Recursing after the node itself is recorded gives document order; a processing
        // instruction has no children, so its own call adds nothing.
        Collect(child, out);
    }
}
} // namespace

Dom::Dom()
{
    // Xerces must already be initialised when a Dom is made.
    dom_ = DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"Story", nullptr);
}

Dom::~Dom()
{
    // Releasing the document frees its nodes too, so pointers taken from Root() or Document() end
    // with the Dom.
    dom_->release();
}

DOMElement* Dom::Root()
{
    return dom_->getDocumentElement();
}

Instructions Dom::Written() const
{
    Instructions out;
    Collect(dom_->getDocumentElement(), out);
    return out;
}

Instructions Dom::Take()
{
    Instructions out = Written();
    // removeChild only detaches the node, and release then frees it. The root stays, so the next
    // Take returns just what was written since.
    while (DOMNode* child = Root()->getFirstChild())
        Root()->removeChild(child)->release();
    return out;
}

Instructions Only(const Instructions& all, const std::wstring& target)
{
    Instructions out;
    for (const Instruction& instruction : all)
        if (instruction.first == target)
            out.push_back(instruction);
    return out;
}

std::vector<std::wstring> Targets(const Instructions& all)
{
    std::vector<std::wstring> out;
    for (const Instruction& instruction : all)
        out.push_back(instruction.first);
    return out;
}
} // namespace textstyles_test
