#pragma once
// The session's tag utilities. A tag is the text attribute of its class holding the list
// (object type, object id, tag index, tag name); an insertion point is the attribute of its
// class holding the EI id as an int32. Refreshes and removed tags are kept for whoever wants to
// see them (the runner's log, tests).

#include "session/SessionListeners.h"
#include "session/api/ITarvoNodeTextNotice.h"
#include "session/api/ITarvoTagLinkNotice.h"
#include "session/api/ITarvoTagUtils.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tarvo::session
{
class SessionTagUtils : public ITarvoTagUtils, public ITarvoTagLinkNotice, public ITarvoNodeTextNotice
{
public:
    // The attribute value of a tag.
    static host::AttributeValue TagValue(const TarvoTextTag& tag, const std::wstring& name);
    // The tag an attribute value holds; none when it is not one.
    static std::optional<TarvoTextTag> TagFromValue(const host::AttributeValue& value);

    std::shared_ptr<const TarvoInsPointAttribute> QueryInsPointAttribute(const host::UIDRef& text,
                                                                         int index) const override;
    std::shared_ptr<const TarvoInsPointAttribute> NewInsPointAttribute(int32_t eiId) const override;
    std::optional<TarvoTextTag> QueryTag(const host::UIDRef& text, int index) const override;
    bool RemoveTag(const host::UIDRef& text, int start, int end) override;
    void TagRemoved(const TarvoTextTag& tag) override;
    std::wstring QueryTagName(const host::UIDRef& text, int index) const override;
    bool ApplyTag(const host::UIDRef& text, int start, int length, const TarvoTextTag& tag,
                  const std::wstring& name) override;
    std::shared_ptr<const TarvoTagObject> CreateTag(const std::wstring& name, int32_t index,
                                                    int32_t objectType, int32_t objectId) override;
    bool RegisterTag(const TarvoTextTag& tag, const host::UIDRef& owner, int start, int end) override;
    void RefreshTagView(const host::UIDRef& frame) override;
    void AddListener(Listener* listener) override { listeners_.Add(listener); }
    void RemoveListener(Listener* listener) override { listeners_.Remove(listener); }
    // Reports a layout edit to the listeners (the host's edits, tests).
    template <class Report>
    void Tell(Report report) const
    {
        listeners_.Tell(report);
    }
    void SetTagSwitch(bool value) override { switchOne_ = value; }
    bool GetTagSwitch() const override { return switchOne_; }
    void SetTagSwitchTwo(bool value) override { switchTwo_ = value; }
    bool GetTagSwitchTwo() const override { return switchTwo_; }
    void CommitDocumentTags(const host::UIDRef& document) override { committed_.push_back(document); }
    const std::vector<host::UIDRef>& GetCommittedDocuments() const { return committed_; }
    bool AreTagMarksShown() const override { return tagMarksShown_; }
    void SetTagMarksShown(bool value) override { tagMarksShown_ = value; }

    // One accepted registration.
    struct Registration
    {
        TarvoTextTag tag;
        host::UIDRef owner;
        int start = 0;
        int end = 0;
        friend bool operator==(const Registration&, const Registration&) = default;
    };
    const std::vector<Registration>& GetRegistrations() const { return registrations_; }
    // Registrations of tags of that object id are refused from now on (a registry that is full
    // or that knows the object no longer).
    void RefuseRegistrationsOf(int32_t objectId) { refusedObjects_.insert(objectId); }

    const std::vector<TarvoTextTag>& GetRemovedTags() const { return removed_; }
    const std::vector<host::UIDRef>& GetRefreshedFrames() const { return refreshed_; }

    // The link notices of tagged frames: each kept in order for whoever wants to see them
    // (tests), and passed to a listener (the runner's log).
    void LinkChanged(uint32_t objectType, int32_t objectId, int32_t tagIndex) override;
    const std::vector<TarvoTextTag>& GetLinkChanges() const { return linkChanges_; }
    void SetLinkChangeListener(std::function<void(const TarvoTextTag&)> listener)
    {
        linkChangeListener_ = std::move(listener);
    }

    // Operation 36: a node's text changed; kept for the runner's log and tests.
    struct ChangedNode
    {
        int32_t objectType = 0;
        int32_t objectId = 0;
        int32_t nodeId = 0;
        friend bool operator==(const ChangedNode&, const ChangedNode&) = default;
    };
    void NodeTextChanged(int32_t objectType, int32_t objectId, int32_t nodeId) override
    {
        changedNodes_.push_back({objectType, objectId, nodeId});
    }
    const std::vector<ChangedNode>& GetChangedNodes() const { return changedNodes_; }

private:
    SessionListeners<Listener> listeners_;
    std::vector<TarvoTextTag> removed_;
    std::vector<host::UIDRef> refreshed_;
    bool switchOne_ = false;
    bool switchTwo_ = false;
    bool tagMarksShown_ = true;
    std::vector<host::UIDRef> committed_;
    std::vector<Registration> registrations_;
    std::set<int32_t> refusedObjects_;
    std::vector<TarvoTextTag> linkChanges_;
    std::function<void(const TarvoTextTag&)> linkChangeListener_;
    std::vector<ChangedNode> changedNodes_;
};
} // namespace tarvo::session
