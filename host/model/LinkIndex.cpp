/*
 * Answers which links belong to a content or a resource, and which resource has a URI, from maps
 * kept in step with a document's tree. Construction files the direct children of the root, then
 * the listener callbacks pass on later changes. Two further maps remember the keys a link or
 * resource is filed under, since a node that has changed can no longer tell its old ones. Of keeps
 * a single index, so its reference lasts only until another document is asked about.
 */
#include "host/model/LinkIndex.h"

#include "host/model/LayoutIds.h"

#include <memory>

namespace host
{
namespace L = layout;

namespace
{
UID NodeUID(const juce::ValueTree& node)
{
    return static_cast<UID>(static_cast<juce::int64>(node.getProperty(ids::uid, 0)));
}

// Copies the set, in ascending UID order, so a caller may delete links while it goes through the
// result.
template <class Map>
std::vector<UID> Listed(const Map& map, UID key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::vector<UID>()
                              : std::vector<UID>(found->second.begin(), found->second.end());
}

// The one index kept: the last document asked about. It holds that document's tree, so another
// document can never be taken for it.
std::unique_ptr<LinkIndex>& Kept()
{
    static std::unique_ptr<LinkIndex> kept;
    return kept;
}
} // namespace

LinkIndex& LinkIndex::Of(const Document& doc)
{
    std::unique_ptr<LinkIndex>& kept = Kept();
    if (kept == nullptr || kept->root_ != doc.GetRoot())
        kept.reset(new LinkIndex(doc));
    return *kept;
}

LinkIndex::LinkIndex(const Document& doc) : root_(doc.GetRoot())
{
    for (const auto& child : root_)
        Add(child);
    // JUCE ties a listener to this ValueTree object rather than to the shared tree, so it must be
    // removed from root_ itself.
    root_.addListener(this);
}

LinkIndex::~LinkIndex()
{
    root_.removeListener(this);
}

std::vector<UID> LinkIndex::LinksOfContent(UID content) const
{
    return Listed(byContent_, content);
}

std::vector<UID> LinkIndex::LinksOfResource(UID resource) const
{
    return Listed(byResource_, resource);
}

UID LinkIndex::ResourceOfURI(const std::string& uri) const
{
    const auto found = resourcesOfURI_.find(uri);
    // Removing the last resource of a URI leaves an empty set behind, so finding the key is not
    // enough. The lowest UID wins.
    return found == resourcesOfURI_.end() || found->second.empty() ? kInvalidUID : *found->second.begin();
}

void LinkIndex::Add(const juce::ValueTree& node)
{
    if (node.hasType(L::type::link))
        IndexLink(NodeUID(node), node);
    else if (node.hasType(L::type::linkResource))
        IndexResource(NodeUID(node), node);
}

void LinkIndex::Remove(const juce::ValueTree& node)
{
    const UID uid = NodeUID(node);
    if (node.hasType(L::type::link))
        Unlink(uid);
    else if (const auto uri = uriOfResource_.find(uid); uri != uriOfResource_.end())
    {
        resourcesOfURI_[uri->second].erase(uid);
        uriOfResource_.erase(uri);
    }
}

void LinkIndex::Unlink(UID link)
{
    const auto found = links_.find(link);
    if (found == links_.end())
        return;
    byContent_[found->second.content].erase(link);
    byResource_[found->second.resource].erase(link);
    links_.erase(found);
}

void LinkIndex::IndexLink(UID link, const juce::ValueTree& node)
{
    // Drops the entries under the old ends first; otherwise a link moved from content 5 to 8 would
    // be listed under both.
    Unlink(link);
    const LinkEnds ends{L::VarUID(node.getProperty(L::content, 0)),
                        L::VarUID(node.getProperty(L::resource, 0))};
    links_[link] = ends;
    byContent_[ends.content].insert(link);
    byResource_[ends.resource].insert(link);
}

void LinkIndex::IndexResource(UID resource, const juce::ValueTree& node)
{
    if (const auto old = uriOfResource_.find(resource); old != uriOfResource_.end())
        resourcesOfURI_[old->second].erase(resource);
    const std::string uri = node.getProperty(L::uri).toString().toStdString();
    uriOfResource_[resource] = uri;
    resourcesOfURI_[uri].insert(resource);
}

void LinkIndex::valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property)
{
    // Callbacks also come for nodes deeper in the tree, but only direct children of the root are
    // indexed.
    if (node.getParent() != root_)
        return;
    if (node.hasType(L::type::link) && (property == L::content || property == L::resource))
        IndexLink(NodeUID(node), node);
    else if (node.hasType(L::type::linkResource) && property == L::uri)
        IndexResource(NodeUID(node), node);
}

void LinkIndex::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent == root_)
        Add(child);
}

void LinkIndex::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent == root_)
        Remove(child);
}
} // namespace host
