#pragma once
// The links and link resources of one document by what they point at: a link's content and
// resource, and a resource's URI. Kept up to date from the document's tree as it changes (undo
// and redo included), so finding a frame's links does not walk every link of the document.
// Only the host's own link code uses it, on the main thread.

#include "host/model/Document.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace host
{
class LinkIndex : private juce::ValueTree::Listener
{
public:
    // The index of the document, made (or made again for another document) on first use.
    static LinkIndex& Of(const Document& doc);
    ~LinkIndex() override;

    // In the order they were made.
    std::vector<UID> LinksOfContent(UID content) const;
    std::vector<UID> LinksOfResource(UID resource) const;
    // The first resource made for the URI; none when there is none.
    UID ResourceOfURI(const std::string& uri) const;

private:
    explicit LinkIndex(const Document& doc);

    struct LinkEnds
    {
        UID content = kInvalidUID;
        UID resource = kInvalidUID;
    };

    void Add(const juce::ValueTree& node);
    void Remove(const juce::ValueTree& node);
    void Unlink(UID link);
    void IndexLink(UID link, const juce::ValueTree& node);
    void IndexResource(UID resource, const juce::ValueTree& node);

    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int) override;

    juce::ValueTree root_;
    std::unordered_map<UID, LinkEnds> links_;
    std::unordered_map<UID, std::set<UID>> byContent_;
    std::unordered_map<UID, std::set<UID>> byResource_;
    std::unordered_map<UID, std::string> uriOfResource_;
    std::map<std::string, std::set<UID>> resourcesOfURI_;
};
} // namespace host
