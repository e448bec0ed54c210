#pragma once
// A layout document: a database whose objects are layers, master spreads, spreads, pages and
// page items (frames and groups). Coordinates are points in the spread's pasteboard.

#include "host/kernel/HostObject.h"
#include "host/model/Database.h"
#include "host/model/DocumentState.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace host
{
enum class ObjectType
{
    Unknown,
    Document,
    Layer,
    MasterSpread,
    Spread,
    Page,
    Frame,
    Group,
    Story,
    Graphic,
    Table,
    TableRow,
    TableColumn,
    TableCell,
    Footnote,
};

enum class FrameContent
{
    Unassigned = 0,
    Text = 1,
    Graphic = 2,
};

using Bounds = juce::Rectangle<double>;

class Document;

// The host object that stands for a document: what plug-ins add to documents is made on it.
class TARVO_HOST_API DocumentHostObject : public HostObject
{
public:
    explicit DocumentHostObject(Document& document) : HostObject("document"), document_(document) {}
    Document& GetDocument() const { return document_; }

private:
    Document& document_;
};

class TARVO_HOST_API Document : public Database
{
public:
    explicit Document(std::wstring name);
    // Adopts a tree read from a file (see DocumentFile).
    Document(std::wstring name, juce::ValueTree root);

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }
    // The file the document was opened from or last saved to; none for a new document.
    const juce::File& GetFile() const { return file_; }
    void SetFile(const juce::File& file) { file_ = file; }

    ObjectType GetType(UID uid) const;
    UID GetParent(UID uid) const;
    std::vector<UID> GetChildren(UID uid) const;

    UID CreateLayer(const std::wstring& name);
    std::vector<UID> GetLayers() const;

    UID CreateMasterSpread(const std::wstring& name);
    std::vector<UID> GetMasterSpreads() const;

    UID CreateSpread(int index = -1);
    std::vector<UID> GetSpreads() const;

    UID AddPage(UID spreadOrMaster, const Bounds& bounds);
    std::vector<UID> GetPages(UID spreadOrMaster) const;
    // Pages of every spread in document order (masters excluded).
    std::vector<UID> GetAllPages() const;
    void SetAppliedMaster(UID page, UID masterSpread);
    UID GetAppliedMaster(UID page) const;

    // parent: a spread, a master spread, a group, a story (or text thread) for an item anchored
    // in text, or the table cell of a graphic cell.
    UID CreateFrame(UID parent, UID layer, const Bounds& bounds, FrameContent content);
    // The items (children of one parent) move into a new group at the place of the first.
    UID CreateGroup(const std::vector<UID>& items);
    void Ungroup(UID group);
    std::vector<UID> GetPageItems(UID spreadOrGroup) const;

    Bounds GetBounds(UID uid) const;
    void SetBounds(UID uid, const Bounds& bounds);
    UID GetItemLayer(UID item) const;
    FrameContent GetFrameContent(UID frame) const;
    std::wstring GetObjectName(UID uid) const;
    void SetObjectName(UID uid, const std::wstring& name);

    // A 32-bit setting of the document (interface 0x16319 of its root), saved with it. A save-as
    // command starts it again from its own value (0 unless the command is given one), so a
    // caller that wants it kept carries it across.
    uint32_t GetSaveAsSetting() const;
    void SetSaveAsSetting(uint32_t value);

    // What the application knows of the open document beyond its contents; never saved.
    DocumentState& State() { return state_; }
    const DocumentState& State() const { return state_; }
    bool IsReadOnly() const { return state_.readOnly; }
    // Opened only to be read or changed by code, with no layout view.
    bool IsOpenedWithoutWindow() const { return !state_.hasLayoutView; }

    DocumentHostObject& GetHostObject() { return hostObject_; }

private:
    std::vector<UID> ChildrenOfType(UID parent, std::initializer_list<ObjectType> types) const;
    void ExpectType(UID uid, std::initializer_list<ObjectType> types, const char* what) const;

    std::wstring name_;
    juce::File file_;
    DocumentState state_;
    DocumentHostObject hostObject_{*this};
};
} // namespace host
