#pragma once
// Copies of objects into any document. A scrap holds copies of the objects with everything
// below them, of the root-level objects they own (stories, links, link resources) and what
// they refer to by name (swatches, styles with their based-on chains and attributes), so that
// it can be pasted after its document has closed. Pasting makes new objects; references to
// copied objects follow the copies, swatches and styles are matched by name (made when
// missing), any other reference to an object outside the scrap becomes none.

#include "host/model/Document.h"

#include <map>
#include <vector>

namespace host
{
class TARVO_HOST_API ObjectCopier
{
public:
    static juce::ValueTree Capture(const Document& doc, const std::vector<UID>& objects);
    // Adds what the UIDs refer to by name (swatches and styles; other UIDs are ignored).
    static void AddReferences(const Document& doc, juce::ValueTree& scrap, const std::vector<UID>& uids);
    static int CountObjects(const juce::ValueTree& scrap);

    // The new objects below the parent, in the order captured; owned ones go below the root.
    static std::vector<UID> Paste(Document& doc, const juce::ValueTree& scrap, UID parent);

    // Maps references of the scrap into a document (see above).
    class TARVO_HOST_API ReferenceMap
    {
    public:
        ReferenceMap(Document& doc, const juce::ValueTree& scrap) : doc_(doc), scrap_(scrap) {}
        // Copied objects map to their copies.
        void AddCopy(UID old, UID copy) { copies_[old] = copy; }
        UID Map(UID old);
        // Property values with the references in them mapped.
        juce::var MapProperty(const juce::Identifier& name, const juce::var& value);

    private:
        UID MapStyle(const juce::ValueTree& entry);

        Document& doc_;
        juce::ValueTree scrap_;
        std::map<UID, UID> copies_;
        std::map<UID, UID> resolved_;
    };
};
} // namespace host
