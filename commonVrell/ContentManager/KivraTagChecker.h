#pragma once
// Hands every tag of a document to the session's tag utilities (Commit) and checks the tags of
// a document against the content of their EIs, asking the user about each problem (Verify).
// Lives on the stack of the operation that uses it.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <map>
#include <set>

class KivraDocument;

class KivraTagChecker
{
public:
    explicit KivraTagChecker(const KivraDocument& document);
    virtual ~KivraTagChecker() = default;

    // Registers the tags of the boxes and of the text; 1 when the session refused one (the
    // caller reports a failure), 0 otherwise.
    int Commit();
    // The interactive check; its outcome is shown to the user, who may stop after each problem.
    void Verify();
    // Whether Verify saw that node id on a box or text of that EI.
    bool HasTag(int32_t eiId, int32_t nodeId) const;

private:
    // False when the user stopped.
    bool VerifyBoxes();
    bool VerifyTexts();
    bool VerifyText(const host::UIDRef& text);
    // The content-node type named by the node's "nodeType"; none for a node that is not
    // found, 0 for one without a readable type.
    bool FindNodeType(uint32_t objectType, int32_t objectId, int32_t tagIndex, int& nodeType) const;

    host::Database* database_;
    host::UID documentUID_;
    std::map<int32_t, std::set<int32_t>> seen_;
};
