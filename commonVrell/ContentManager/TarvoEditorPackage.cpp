// The editor package of a layout document: "document.xml" with the spreads, pages and EI files,
// and per EI its layout file (boxes and text flows) and content file, each entry serialised,
// added and freed before the next.

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"

#include "commonVrell/ContentManager/ContentXmlAttributes.h"
#include "commonVrell/ContentManager/TarvoEditorPackageEntries.h"
#include "commonVrell/document/KivraBoxSets.h"
#include "commonVrell/document/TarvoTextModel.h"
#include "commonVrell/handles/CNorlaKivraTagIterator.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "common/NorlaException.h"
#include "common/NorlaXMLChConv.h"
#include "common/SafePathComponent.h"
#include "common/TarvoCompression.h"
#include "common/TarvoXercesMemBufFormatTarget.h"
#include "common/TextConversions.h"
#include "host/model/Document.h"
#include "host/model/Links.h"
#include "host/model/Pages.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

using xercesc::DOMDocument;
using xercesc::DOMElement;

using content_xml::SetInt;
using content_xml::SetReal;

namespace
{
// Attaches the new element at once, so children stand in the order of the calls. The document owns
// the element; the returned pointer is for filling it in and must not be released.
DOMElement* Append(DOMElement* parent, const char16_t* name)
{
    return static_cast<DOMElement*>(parent->appendChild(parent->getOwnerDocument()->createElement(name)));
}

// Holds one Xerces document for the length of a scope. Such a document is given back with
// release(), not delete, and the destructor does this also when AddXmlEntry throws.
struct OwnedDocument
{
    explicit OwnedDocument(const char16_t* root)
    {
        // The registry gives null when no implementation offers the feature. The document is then
        // null too, which WriteDocumentEntry turns into a false result.
        xercesc::DOMImplementation* core = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
        document = core == nullptr ? nullptr : core->createDocument(nullptr, root, nullptr);
    }
    ~OwnedDocument()
    {
        if (document != nullptr)
            document->release();
    }
    // A copy would hold the same pointer and release the document a second time.
    OwnedDocument(const OwnedDocument&) = delete;
    OwnedDocument& operator=(const OwnedDocument&) = delete;
    DOMDocument* document = nullptr;
};

// The bounds of a page or box in spread coordinates: left, top, width, height.
host::Bounds SpreadBounds(const host::Document& doc, host::UID uid)
{
    return host::Pages::GetInnerBounds(doc, uid).transformedBy(host::Pages::InnerToSpread(doc, uid));
}

void SetGeometry(DOMElement* element, const host::Bounds& bounds)
{
    SetReal(element, u"x", bounds.getX());
    SetReal(element, u"y", bounds.getY());
    SetReal(element, u"width", bounds.getWidth());
    SetReal(element, u"height", bounds.getHeight());
}

// A story can run through several linked frames. The first one alone answers true, so the later
// frames add neither a TEXTBOX nor a TEXTFLOW for text already covered. A frame without a story
// answers false.
bool IsFirstFrameOfStory(const host::Document& doc, host::UID frame)
{
    const host::UID story = host::TextStories::GetStory(doc, frame);
    const auto frames = host::TextStories::GetFrames(doc, story);
    return story != host::kInvalidUID && !frames.empty() && frames.front() == frame;
}

// Whether a frame around the item (inline owners and groups, up to the spread) is tagged.
bool HasTaggedEnclosingFrame(const host::Document& doc, const KivraPageItem& item)
{
    host::UID current = item.GetUID();
    // The limit ends the walk even if the parents formed a loop. After 64 levels the item counts
    // as having no tagged frame around it.
    for (int depth = 0; depth < 64; ++depth)
    {
        host::UID parent = doc.GetParent(current);
        // A story is not a page item, so the walk goes on from its owner. This is how it gets from
        // an inline item to the frame around it.
        if (parent != host::kInvalidUID && doc.GetType(parent) == host::ObjectType::Story)
            parent = host::TextStories::GetOwner(doc, parent);
        if (parent == host::kInvalidUID)
            return false;
        const host::ObjectType type = doc.GetType(parent);
        if (type != host::ObjectType::Frame && type != host::ObjectType::Group)
            return false;
        if (KivraPageItem(item.GetDatabase(), parent).GetTagIndex() != 0)
            return true;
        current = parent;
    }
    return false;
}
} // namespace

// An empty folder is accepted here: GenerateEditorFileDocument then asks for the user's own before
// it builds a path.
TarvoContentManagerUtil::TarvoContentManagerUtil(const KivraDocument& document, int32_t relatedEditorDocId,
                                                 std::wstring tempFolder)
    : document_(document), tempFolder_(std::move(tempFolder)), docId_(relatedEditorDocId)
{
}

TarvoContentManagerUtil::TarvoContentManagerUtil() = default;

TarvoContentManagerUtil::~TarvoContentManagerUtil() = default;

// Each call makes a new UUID and so a different path. The result has to be kept, as in
// packagePath_, for a later step to reach the same file.
std::wstring TarvoContentManagerUtil::MakeEditorFilePath() const
{
    return PathToWide(WideToPath(tempFolder_) / WideToPath(NewUuidString() + L".tarvoe"));
}

// Builds the package in a new file and leaves its path in packagePath_. The document entry comes
// first because it sets the counters that the EI entries then raise. If the archive cannot be
// opened or closed, or the document entry cannot be made, the file is removed and the result is
// false. A serialising failure leaves as a NorlaException instead, so callers must expect both.
bool TarvoContentManagerUtil::GenerateEditorFileDocument()
{
    // Asked only now: a merge needs no temporary folder, and a user without one can still merge.
    if (tempFolder_.empty())
        tempFolder_ = KivraRepositorioLocal::ForCurrentUser().GetTempPath();
    packagePath_ = MakeEditorFilePath();
    TarvoCompression archive(packagePath_);
    bool opened = false;
    try
    {
        opened = archive.OpenForWrite();
    }
    catch (const std::filesystem::filesystem_error&)
    {
        // A file system error while opening counts as a plain refusal, so both take the same way
        // out below.
        opened = false;
    }
    const auto discard = [this]
    {
        // This form of remove reports through the code instead of throwing, so a file that is
        // absent or cannot be deleted still ends in the false result.
        std::error_code ignored;
        std::filesystem::remove(WideToPath(packagePath_), ignored);
    };
    if (!opened)
    {
        // Closed before the removal, since some systems refuse to delete a file that is still
        // open.
        archive.Close();
        discard();
        return false;
    }
    archive_ = &archive;
    // Declared after the archive and so destroyed before it: archive_ is null again before the
    // local object it points to goes away, on return and on exception alike. It holds a reference
    // to the member, because clearing a copy of the pointer would leave the member dangling.
    struct ClearArchive
    {
        TarvoCompression*& archive;
        ~ClearArchive() { archive = nullptr; }
    } clear{archive_};

    if (!WriteDocumentEntry())
    {
        archive.Close();
        discard();
        return false;
    }
    WriteEIEntries();

    if (!archive.Close())
    {
        discard();
        return false;
    }
    // Done last, so a failed package does not move the document's counter. The counter can only
    // rise here: with 40 stored and 46 reached it becomes 46, with 40 reached it is left alone.
    if (lastTextFlowId_ > static_cast<uint32_t>(document_.GetLastTextFlowId()))
        document_.SetLastTextFlowId(static_cast<int32_t>(lastTextFlowId_));
    return true;
}

bool TarvoContentManagerUtil::WriteDocumentEntry()
{
    OwnedDocument package(u"TarvoEiDoc");
    if (package.document == nullptr)
        return false;
    // Each run starts again from the document's values, so a second package from the same object
    // does not carry on from the first. GetTextFlowId raises lastTextFlowId_ later, while the
    // layouts are written.
    lastTextFlowId_ = static_cast<uint32_t>(document_.GetLastTextFlowId());
    lastId_ = static_cast<uint32_t>(document_.GetLastId());
    firstPageId_ = 0;
    DOMElement* root = package.document->getDocumentElement();
    SetInt(root, u"docid", docId_);
    const uint32_t flowsBefore = lastTextFlowId_;
    // Has to come before the firstpageid attribute, because it sets firstPageId_ while it walks
    // the pages. In a document without pages the 0 from above is written.
    WriteDocumentLayout(root);
    SetInt(root, u"LastTextFlowId", flowsBefore);
    SetInt(root, u"lastid", lastId_);
    SetInt(root, u"auxid", 0);
    SetInt(root, u"firstpageid", firstPageId_);
    SetInt(root, u"ceid", document_.GetCEId());
    SetInt(root, u"instpupid", document_.GetInstPupId());
    SetInt(root, u"relateddocid", document_.GetDocId());
    SetInt(root, u"version", document_.GetVersion());
    AddXmlEntry(L"document.xml", package.document, false, "document.xml");
    return true;
}

// The set gives ascending ids without duplicates. Entries are named by the linked id, not the EI
// id: an EI with linked id 12 gets LAY-12.xml and EI-12.xml. WriteDocumentLayout lists the same
// names in its EIFILE elements, so the two places must change together.
void TarvoContentManagerUtil::WriteEIEntries()
{
    std::set<int32_t> eiIds;
    document_.GetAllEIIds(eiIds);
    for (const int32_t eiId : eiIds)
    {
        const int32_t linkedId = document_.LinkedIdFromEIId(eiId);
        {
            OwnedDocument layout(u"LAYOUT");
            // May add entries of its own: previews of graphics in table cells go into the archive
            // while the layout is being built, ahead of the layout file.
            WriteEILayout(eiId, linkedId, layout.document->getDocumentElement());
            AddXmlEntry(L"LAY-" + std::to_wstring(linkedId) + L".xml", layout.document, false, "layout file");
        }
        OwnedDocument content(u"CONTENT");
        WriteEIContent(eiId, content.document->getDocumentElement());
        AddXmlEntry(L"EI-" + std::to_wstring(linkedId) + L".xml", content.document, true, "content file");
    }
}

// Serialises the document into memory as UTF-8 and adds the bytes as one entry. The last argument
// names the entry in error messages: running out of memory in a layout gives "OutOfMemory (layout
// file)". Without an archive the XML is still serialised, so failures still show, but it is stored
// nowhere.
void TarvoContentManagerUtil::AddXmlEntry(const std::wstring& name, DOMDocument* document, bool escapeBreaks,
                                          const char* what)
{
    xercesc::DOMImplementation* implementation =
        xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
    xercesc::DOMLSSerializer* serializer = implementation->createLSSerializer();
    xercesc::DOMLSOutput* output = implementation->createLSOutput();
    // The output object does not take over its byte stream, so this pointer owns the buffer. It
    // must live until the entry has been added from it.
    std::unique_ptr<xercesc::MemBufFormatTarget> target;
    if (escapeBreaks)
        target = std::make_unique<TarvoXercesMemBufFormatTarget>(1023);
    else
        target = std::make_unique<xercesc::MemBufFormatTarget>(1023);
    output->setEncoding(u"UTF-8");
    output->setByteStream(target.get());
    // A failure is kept as text and thrown only after both objects below are released. They are
    // freed by hand, so throwing from a handler would leak them.
    std::string failure;
    try
    {
        serializer->write(document, output);
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        failure = "OutOfMemory";
    }
    catch (const xercesc::XMLException& e)
    {
        failure = WideToUtf8(NorlaXMLChConv(e.getMessage()).GetWide());
    }
    catch (const xercesc::DOMException& e)
    {
        // DOMException does not derive from XMLException, so the handler above would let it pass.
        failure = WideToUtf8(NorlaXMLChConv(e.getMessage()).GetWide());
    }
    output->release();
    serializer->release();
    if (!failure.empty())
        throw NorlaException(fmt::format("{} ({})", failure, what));
    if (archive_ != nullptr)
        archive_->AddEntry(name, target->getRawBuffer(), target->getLen());
}

// Finds for each EI the page with the lowest order among those its boxes lie on. With boxes on
// pages of order 5, 2 and 2, the page of order 2 met first stays. Boxes without a page are
// skipped, so an EI can be missing from the result.
std::map<int32_t, KivraPage> TarvoContentManagerUtil::MapEIsToPages() const
{
    std::map<int32_t, KivraPage> pages;
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    for (const KivraPageItem& item : items)
    {
        KivraPage page;
        if (!item.GetPage(&page))
            continue;
        const int32_t eiId = item.GetEIId();
        const auto found = pages.find(eiId);
        if (found == pages.end() || page.GetOrder() < found->second.GetOrder())
            pages[eiId] = page;
    }
    return pages;
}

// Fills LAYOUT from the spreads and their pages, then EIFILES from the EIs. The pages have to be
// walked first, because they can replace entries in the map from which each pageid is taken.
void TarvoContentManagerUtil::WriteDocumentLayout(DOMElement* root)
{
    DOMElement* layout = Append(root, u"LAYOUT");
    DOMElement* files = Append(root, u"EIFILES");
    std::map<int32_t, KivraPage> pages = MapEIsToPages();
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    for (host::UID spread : doc->GetSpreads())
    {
        DOMElement* spreadElement = Append(layout, u"spread");
        const std::vector<host::UID> spreadPages = doc->GetPages(spread);
        for (std::size_t i = 0; i < spreadPages.size(); ++i)
        {
            const KivraPage page(document_.GetDatabase(), spreadPages[i]);
            DOMElement* element = Append(spreadElement, u"PAGE");
            SetGeometry(element, SpreadBounds(*doc, spreadPages[i]));
            SetInt(element, u"id", page.GetPageId());
            SetInt(element, u"idei", document_.LinkedIdFromEIId(page.GetEIId()));
            // A page that carries the EI itself overrides the page found through the boxes. If
            // several pages carry the same EI, the last one walked stays.
            if (page.GetEIId() != 0)
                pages[page.GetEIId()] = page;
            if (i == 0)
                firstPageId_ = page.GetPageId();
        }
    }
    std::set<int32_t> eiIds;
    document_.GetAllEIIds(eiIds);
    for (const int32_t eiId : eiIds)
    {
        const std::wstring n = std::to_wstring(document_.LinkedIdFromEIId(eiId));
        DOMElement* file = Append(files, u"EIFILE");
        content_xml::SetText(file, u"idei", n);
        content_xml::SetText(file, u"CONTENT", L"EI-" + n + L".xml");
        content_xml::SetText(file, u"LAYOUT", L"LAY-" + n + L".xml");
        const auto page = pages.find(eiId);
        // A pageid of 0 says that neither a box on a page nor a page of its own was found for the
        // EI.
        SetInt(file, u"pageid", page == pages.end() ? 0 : page->second.GetPageId());
        SetInt(file, u"contentid", 0);
        SetInt(file, u"type", GetEITree(eiId).type);
    }
}

// An EI of type 1 gets a LAYOUT element with its idei and nothing inside. For other types each box
// that passes the filter is written, and the first frame of a story adds its text flow as well.
void TarvoContentManagerUtil::WriteEILayout(int32_t eiId, int32_t linkedId, DOMElement* root)
{
    SetInt(root, u"idei", linkedId);
    if (GetEITree(eiId).type == 1)
        return;
    std::vector<KivraPageItem> items;
    document_.GetPageItemsOfEIs({eiId}, items, true, false);
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    DOMElement* boxes = nullptr;
    DOMElement* flows = nullptr;
    for (const KivraPageItem& item : items)
    {
        // An item inside a tagged frame is left out, since WriteBoxItem turns the tagged frame as
        // a whole into one IMAGEBOX.
        if (item.GetEIId() != eiId || HasTaggedEnclosingFrame(*doc, item))
            continue;
        // Both parents are made together at the first item kept. An EI without boxes has neither,
        // while one with boxes but no text has an empty TEXTFLOWS.
        if (boxes == nullptr)
        {
            boxes = Append(root, u"ITEMS");
            flows = Append(root, u"TEXTFLOWS");
        }
        WriteBoxItem(item, boxes);
        if (item.IsTextFrame() && IsFirstFrameOfStory(*doc, item.GetUID()))
            WriteTextFlow(item, flows);
    }
}

// Writes an IMAGEBOX for a graphic frame or a tagged item, a TEXTBOX for the first frame of an
// untagged story, and nothing for the rest. The tag is tested before the text, so a tagged text
// frame becomes an IMAGEBOX and the items in its text are not visited. WriteStoryItems calls back
// into this method, so boxes nested in text are reached by recursion.
void TarvoContentManagerUtil::WriteBoxItem(const KivraPageItem& given, DOMElement* items)
{
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    KivraPageItem item = given;
    // When an inline or anchored item has a frame as its first child, that child takes its place:
    // kind, tag, geometry and id below are all the child's.
    if ((item.IsInline() || item.IsAnchored()) && !item.GetFirstChild().IsNull() &&
        doc->GetType(item.GetFirstChild().uid) == host::ObjectType::Frame)
        item = KivraPageItem(item.GetFirstChild());
    DOMElement* element = nullptr;
    if (item.IsGraphicFrame() || item.GetTagIndex() != 0)
    {
        element = items->getOwnerDocument()->createElement(u"IMAGEBOX");
        SetInt(element, u"nodeid", item.GetTagIndex());
        content_xml::SetText(element, u"ismath", L"false");
        content_xml::SetText(element, u"fitimage", L"false");
    }
    else if (item.IsTextFrame() && IsFirstFrameOfStory(*doc, item.GetUID()))
    {
        element = items->getOwnerDocument()->createElement(u"TEXTBOX");
        SetInt(element, u"TextFlowId", GetTextFlowId(item));
        // Runs before this element is appended at the end of the method, so boxes set in the text
        // stand ahead of the TEXTBOX that holds them.
        WriteStoryItems(item, items);
    }
    if (element == nullptr)
        return;
    SetGeometry(element, SpreadBounds(*doc, item.GetUID()));
    SetInt(element, u"id", item.GetUID());
    SetInt(element, u"spread", GetSpreadIndex(item));
    int zorder = 0;
    item.GetZOrder(zorder);
    SetInt(element, u"zorder", zorder);
    items->appendChild(element);
}

// Asked for both the TEXTBOX and the TEXTFLOW of a frame, which ties the two together by id. It
// also keeps lastTextFlowId_ above each id it returns: at 40, an id of 45 moves it to 46, while an
// id of 12 leaves it at 40.
uint32_t TarvoContentManagerUtil::GetTextFlowId(const KivraPageItem& frame)
{
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    TarvoTextModel model({document_.GetDatabase(), host::TextStories::GetStory(*doc, frame.GetUID())});
    const auto id = static_cast<uint32_t>(model.GetStoryTextFlowId());
    lastTextFlowId_ = std::max(lastTextFlowId_, id + 1);
    return id;
}

// Counts spreads from 0. An item on no page, or whose spread is not in the list, also gets 0, so
// that value alone does not prove that the item lies on the first spread.
int TarvoContentManagerUtil::GetSpreadIndex(const KivraPageItem& item) const
{
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    if (item.GetPageUID() == host::kInvalidUID)
        return 0;
    const host::UID spread = host::Pages::GetSpreadOf(*doc, item.GetUID());
    const auto spreads = doc->GetSpreads();
    const auto found = std::find(spreads.begin(), spreads.end(), spread);
    return found == spreads.end() ? 0 : static_cast<int>(found - spreads.begin());
}

// Goes through the story twice: first for frames and groups set in the text, then for tables. The
// text of a cell is searched for boxes in the same way, but a graphic cell gets no box: its
// picture is exported as a preview entry.
void TarvoContentManagerUtil::WriteStoryItems(const KivraPageItem& frame, DOMElement* items)
{
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    const host::UID story = host::TextStories::GetStory(*doc, frame.GetUID());
    const auto writeOwned = [&](host::UID text, int start, int end)
    {
        for (host::UID owned : host::TextStories::GetOwnedItems(*doc, text, start, end))
        {
            const host::ObjectType type = doc->GetType(owned);
            if (type == host::ObjectType::Frame || type == host::ObjectType::Group)
                WriteBoxItem(KivraPageItem(document_.GetDatabase(), owned), items);
        }
    };
    writeOwned(story, 0, host::TextStories::GetLength(*doc, story));
    for (host::UID table :
         host::TextStories::GetOwnedItems(*doc, story, 0, host::TextStories::GetLength(*doc, story)))
    {
        if (doc->GetType(table) != host::ObjectType::Table)
            continue;
        for (host::UID cell : host::Tables::GetCells(*doc, table))
        {
            const host::UID graphic = host::Tables::GetCellItem(*doc, cell);
            if (graphic != host::kInvalidUID)
            {
                KivraPageItem item(document_.GetDatabase(), graphic);
                const std::wstring name = CellGraphicPreviewName(item);
                const std::wstring file = PathToWide(WideToPath(tempFolder_) / WideToPath(name));
                int width = 0, height = 0;
                double xResolution = 72, yResolution = 72;
                // An empty name means there is no usable one. It is tested first because the path
                // would then be the temporary folder itself.
                if (!name.empty() && item.ExportImagePixels(file, width, height, xResolution, yResolution))
                    AddAndDeleteTempFile(L"previews/" + name, file);
                continue;
            }
            const host::UID text = host::Tables::GetCellText(*doc, cell);
            // Leaves out the last position of the cell's text. A length of 1 gives the empty range
            // 0 to 0, and the lower bound keeps a length of 0 from giving -1.
            if (text != host::kInvalidUID)
                writeOwned(text, 0, std::max(0, host::TextStories::GetLength(*doc, text) - 1));
        }
    }
}

// Both WriteStoryItems, for the entry, and WriteTableFlow, for the preview attribute, ask for this
// name. A newly made name is therefore stored in the item: a fresh UUID at each call would let the
// two differ.
std::wstring TarvoContentManagerUtil::CellGraphicPreviewName(KivraPageItem& graphic) const
{
    std::wstring name = graphic.GetPreviewName();
    if (name.empty())
    {
        name = L"inl_" + NewUuidString() + L".png";
        graphic.SetPreviewName(name.c_str());
    }
    // A name from the document that could leave the temporary folder is not used.
    const auto safe = MakeSafePathComponent(name);
    // Callers take an empty result as no preview: the export is skipped and the attribute is
    // written empty.
    return safe && *safe == name ? name : std::wstring();
}

// A file that does not exist is passed over without an error. One that does is deleted even when
// there is no archive, so the caller must not need it afterwards.
void TarvoContentManagerUtil::AddAndDeleteTempFile(const std::wstring& entry, const std::wstring& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(WideToPath(file), error))
        return;
    if (archive_ != nullptr)
        archive_->AddFileEntry(entry, file);
    std::filesystem::remove(WideToPath(file), error);
}

// Writes one NODE for each run the iterator gives, with the tables lying in that run. The text
// itself is not written here; WriteTaggedTextNode looks it up by the same tag index for the
// content file.
void TarvoContentManagerUtil::WriteTextFlow(const KivraPageItem& frame, DOMElement* flows)
{
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    DOMElement* flow = flows->getOwnerDocument()->createElement(u"TEXTFLOW");
    SetInt(flow, u"id", GetTextFlowId(frame));
    const host::UIDRef story{document_.GetDatabase(), host::TextStories::GetStory(*doc, frame.GetUID())};
    CNorlaKivraTagIterator runs(VrellTextRange::WholeText(story));
    while (runs.Next())
    {
        DOMElement* node = Append(flow, u"NODE");
        SetInt(node, u"id", runs.GetTagIndex());
        WriteTableFlow(story, runs.GetRange().start, runs.GetRange().end, node);
    }
    flows->appendChild(flow);
}

// Takes the range of one run, not the whole story, so each table lands under the NODE whose text
// holds it. Cells with a graphic also get its preview name and paths.
void TarvoContentManagerUtil::WriteTableFlow(const host::UIDRef& story, int start, int end, DOMElement* node)
{
    const auto* doc = dynamic_cast<const host::Document*>(story.database);
    TarvoTextModel model(story);
    for (host::UID table : host::TextStories::GetOwnedItems(*doc, story.uid, start, end))
    {
        if (doc->GetType(table) != host::ObjectType::Table)
            continue;
        DOMElement* tableElement = Append(node, u"TABLE");
        SetInt(tableElement, u"id", table);
        for (host::UID cell : host::Tables::GetCells(*doc, table))
        {
            const host::CellArea area = host::Tables::GetCellArea(*doc, cell);
            DOMElement* flow = Append(tableElement, u"CELLTEXTFLOW");
            const bool hasText = host::Tables::GetCellText(*doc, cell) != host::kInvalidUID;
            // A cell without text has no flow to ask the model for and is marked with 0.
            SetInt(flow, u"id",
                   hasText ? static_cast<uint32_t>(model.GetCellTextFlowId(table, area.row, area.column))
                           : 0);
            SetInt(flow, u"column", area.column);
            SetInt(flow, u"row", area.row);
            const host::UID graphic = host::Tables::GetCellItem(*doc, cell);
            if (graphic == host::kInvalidUID)
                continue;
            KivraPageItem item(story.database, graphic);
            content_xml::SetText(flow, u"preview", CellGraphicPreviewName(item));
            std::wstring path;
            const host::UIDRef child = item.GetFirstChild();
            // The path is filled in just when the placed content has exactly one link. Otherwise
            // PATH is still written, but empty.
            if (!child.IsNull())
                if (const auto links = host::Links::GetLinks(*doc, child.uid); links.size() == 1)
                    path = std::wstring(L"file://") +
                           host::Links::URIToFile(
                               host::Links::GetURI(*doc, host::Links::GetResource(*doc, links.front())))
                               .getFullPathName()
                               .toWideCharPointer();
            content_xml::SetText(flow, u"PATH", path);
            SetInt(flow, u"virtualpathid", item.GetVirtualPathId());
            content_xml::SetText(flow, u"relativevirtualpath", item.GetRelativeVirtualPath());
        }
    }
}
