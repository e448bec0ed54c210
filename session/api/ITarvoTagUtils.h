#pragma once
// The session plug-in's tag utilities (interface 0xC1A35 of the workspace): what the tag and
// insertion-point attributes on text stand for. A tag marks a run of text as the content of a
// server object; an insertion point is a zero-width character that marks where an information
// entity's content belongs.

#include "host/kernel/HostObject.h"
#include "host/text/TextAttributes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The attribute object of one insertion point; the value is what the text carries under the
// insertion-point attribute class.
class TARVO_HOST_API TarvoInsPointAttribute
{
public:
    virtual ~TarvoInsPointAttribute() = default;
    virtual int32_t GetEIId() const = 0;
    virtual host::AttributeValue GetValue() const = 0;
};

struct TarvoTextTag
{
    uint32_t objectType = 0;
    int32_t objectId = 0;
    int32_t index = 0;
    friend bool operator==(const TarvoTextTag&, const TarvoTextTag&) = default;
};

// A tag made for a text selection: the node's name and what the run will stand for.
struct TarvoTagObject
{
    std::wstring name;
    TarvoTextTag tag;
};

class TARVO_HOST_API ITarvoTagUtils : public host::IPMUnknown
{
public:
    // What the session reports of layout edits that touch tagged content, on the main thread:
    // a tag changed, a tagged element deleted, items added (and then accepted), an anchored EI
    // deleted (or its deletion refused), a master item overridden. Every report is empty by
    // default.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void TagChanged(int32_t objectType, int32_t objectId, int32_t tagIndex) {}
        virtual void TagsRefreshed() {}
        virtual void TaggedElementDeleted(int32_t objectType, int32_t objectId) {}
        virtual void ItemsAdded() {}
        virtual void AdditionsAccepted() {}
        virtual void AnchoredEIDeleted() {}
        virtual void AnchoredEIDeletionRefused() {}
        virtual void MasterItemOverridden() {}
    };
    // Listeners are not owned; each is kept once.
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;

    // The insertion point at the index of a text (a story or a text thread); null when the
    // character carries none.
    virtual std::shared_ptr<const TarvoInsPointAttribute> QueryInsPointAttribute(const host::UIDRef& text,
                                                                                 int index) const = 0;
    virtual std::shared_ptr<const TarvoInsPointAttribute> NewInsPointAttribute(int32_t eiId) const = 0;

    // The tag of the character at the index; none when it carries none.
    virtual std::optional<TarvoTextTag> QueryTag(const host::UIDRef& text, int index) const = 0;
    // Takes the tag off [start, end) of the text; false when nothing could be removed.
    virtual bool RemoveTag(const host::UIDRef& text, int start, int end) = 0;
    // A tag went from the text: the session forgets what it kept for it.
    virtual void TagRemoved(const TarvoTextTag& tag) = 0;
    // The name the tag of the character at the index carries; empty when it carries none.
    virtual std::wstring QueryTagName(const host::UIDRef& text, int index) const = 0;
    // Puts a new tag with that name on [start, start + length) of the text; false when the text
    // cannot take it.
    virtual bool ApplyTag(const host::UIDRef& text, int start, int length, const TarvoTextTag& tag,
                          const std::wstring& name) = 0;
    // A tag object for (name, tag index, object type, object id); null when the registry refuses
    // the object.
    virtual std::shared_ptr<const TarvoTagObject> CreateTag(const std::wstring& name, int32_t index,
                                                            int32_t objectType, int32_t objectId) = 0;
    // The session learns that the box (range 0 to 1) or the run [start, end) of the story carries
    // the tag; false when it refuses the registration.
    virtual bool RegisterTag(const TarvoTextTag& tag, const host::UIDRef& owner, int start, int end) = 0;

    // The tags shown on a text frame are drawn anew.
    virtual void RefreshTagView(const host::UIDRef& frame) = 0;

    // The one-flag switch the check-out hands true after storing the record of a document whose
    // tags the user may commit (switch one); the menu toggles it and a second switch.
    virtual void SetTagSwitch(bool value) = 0;
    virtual bool GetTagSwitch() const = 0;
    virtual void SetTagSwitchTwo(bool value) = 0;
    virtual bool GetTagSwitchTwo() const = 0;

    // The user commits the document's tags: the session takes them as they are now.
    virtual void CommitDocumentTags(const host::UIDRef& document) = 0;

    // Whether the layout view marks tagged text.
    virtual bool AreTagMarksShown() const = 0;
    virtual void SetTagMarksShown(bool value) = 0;
};
