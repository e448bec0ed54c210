/*
 * Runs in two phases: it first collects the page items that qualify, each paired with a
 * description element in its entity's content record, then renders and describes them one at a
 * time. The work list holds raw pointers into the content records, so those records stay held
 * until the run is over. Guard objects release the records, close the progress task and refresh
 * the palette, on early returns and exceptions alike. Each result goes to both the page item and
 * the record, which is then marked modified.
 */
#include "commonVrell/ContentManager/TarvoImageDescription.h"

#include "commonVrell/ContentManager/ContentRecordAccess.h"
#include "commonVrell/ContentManager/MemXferBytes.h"
#include "commonVrell/ContentManager/TarvoContentMap.h"
#include "commonVrell/ContentManager/TarvoImageDescriptionDlg.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/VrellItemImages.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/openai/AIImageDescription.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/NorlaProgressManager.h"
#include "host/kernel/Session.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/ITarvoNodeTextNotice.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include <juce_core/juce_core.h>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <set>

namespace
{
constexpr int32_t kEIKind = 6;
// The bound itself is excluded: an item of type 100 is skipped, one of type 101 is considered.
constexpr int32_t kLastPlainEIType = 100;
constexpr int kWarningIcon = 2;

template <class Interface>
Interface* SessionInterface(host::InterfaceID iid)
{
    host::Session* session = host::GetExecutionContextSession();
    return session != nullptr ? session->GetWorkspace().Query<Interface>(iid) : nullptr;
}

bool AttributeIs(const xercesc::DOMElement* element, const char16_t* name, const char16_t* value)
{
    // Xerces returns an empty string for a missing attribute, so an absent flag simply compares
    // unequal to "true".
    return xercesc::XMLString::equals(element->getAttribute(name), value);
}

// The element's "nodeid" as a number; 0 when absent or not a number.
int32_t NodeIdOf(const xercesc::DOMElement* element)
{
    // Zero stands for "no id", and both callers test for it before they use the result.
    if (!element->hasAttribute(u"nodeid"))
        return 0;
    try
    {
        return xercesc::XMLString::parseInt(element->getAttribute(u"nodeid"));
    }
    catch (const xercesc::XMLException&)
    {
        return 0;
    }
}

std::vector<xercesc::DOMElement*> ChildrenWith(xercesc::DOMElement* parent, const char16_t* attribute)
{
    // Direct children only, in document order; a flagged element nested deeper is not found.
    std::vector<xercesc::DOMElement*> children;
    for (xercesc::DOMElement* child = parent->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
        if (AttributeIs(child, attribute, u"true"))
            children.push_back(child);
    return children;
}

// The records asked for during a run go back to the content manager when it ends.
struct RecordReleaser
{
    // A reference to the caller's vector, so records added after the guard was set up are released
    // too.
    std::vector<ContentRecord*>& records;
    ~RecordReleaser()
    {
        for (ContentRecord* record : records)
            ReleaseContentRecord(record);
    }
};
} // namespace

TarvoImageDescription::TarvoImageDescription(const VrellDocument& document) : document_(document)
{
    AIImageDescription::GetInstance();
}

TarvoImageDescription::~TarvoImageDescription() = default;

void TarvoImageDescription::DescribeImages()
{
    // Declared before everything else here so that it is destroyed last: by then Run has returned
    // and released its records.
    struct Refresh
    {
        ~Refresh() { Workflow().refreshContentPalette(); }
    } refresh;

    TarvoImageDescriptionDlg dialog;
    {
        // The selection only presets the dialog's choice; Run queries the items again once the
        // dialog has closed.
        std::vector<KivraPageItem> selected;
        document_.GetSelectedPageItems(selected, false, true);
        dialog.SetImagesToProcess(selected.empty() ? TarvoImageDescriptionDlg::kAllImages
                                                   : TarvoImageDescriptionDlg::kSelectedImages);
    }
    // Any answer other than 1 ends here, before an item or record has been touched.
    if (RunDialog(dialog, TranslateText(L"AI image description")) != 1)
        return;
    Run(dialog.GetImagesToProcess(), dialog.GetImageType() == TarvoImageDescriptionDlg::kHighResolution);
}

void TarvoImageDescription::Run(int imagesToProcess, bool highResolution)
{
    std::vector<KivraPageItem> items;
    if (imagesToProcess == TarvoImageDescriptionDlg::kSelectedImages)
        document_.GetSelectedPageItems(items, false, true);
    else
        document_.GetPageItems(items, kivra_boxes::kAllOutsideTexts);
    AIImageDescription& client = AIImageDescription::GetInstance();
    auto* contents = SessionInterface<ITarvoContentManager>(tarvo::session::kContentManagerIID);
    if (contents == nullptr)
        return;
    // Built once and shared by the whole run, so captions are looked up without building it again
    // for each image.
    const TarvoContentMap map(document_.GetDatabase(), document_.GetUIDRef().uid);

    // The order of these declarations matters: the work list is destroyed first, then the guard
    // releases the records, then the vector goes. The guard also stands before the collecting
    // starts, so an exception in there still releases what was already fetched.
    std::vector<ContentRecord*> records;
    const RecordReleaser releaser{records};
    const std::vector<Work> work = CollectWork(items, *contents, records);

    // The bar's length is the number of qualifying images, which is why the work is collected
    // before the task begins.
    NorlaProgressManager::BeginTask(TranslateText(L"Generating image descriptions..."),
                                    static_cast<int>(work.size()), false, false);
    NorlaProgressManager::SetTaskStatus(TranslateText(L"Generating image description"));
    // Set up only after the task has begun, so that each begin is paired with one end, even when a
    // description throws.
    struct EndTask
    {
        ~EndTask() { NorlaProgressManager::EndTask(); }
    } endTask;
    for (const Work& one : work)
    {
        DescribeOne(one, map, client, highResolution);
        // The step is also taken for an image that DescribeOne gave up on, so the bar still
        // reaches its end.
        NorlaProgressManager::StepTask();
    }
}

std::vector<TarvoImageDescription::Work>
TarvoImageDescription::CollectWork(const std::vector<KivraPageItem>& items, ITarvoContentManager& contents,
                                   std::vector<ContentRecord*>& records) const
{
    std::set<int32_t> edited;
    document_.GetEditedEIIds(edited);
    std::vector<Work> work;
    // Messages already shown in this run: three images failing with the same text raise one alert,
    // not three.
    std::set<std::string> told;
    for (const KivraPageItem& item : items)
    {
        const int32_t eiId = item.GetEIId();
        const int32_t tagIndex = item.GetTagIndex();
        // These tests need only the item and the edited set, so items that cannot qualify cost no
        // record request.
        if (eiId == 0 || item.GetEIType() <= kLastPlainEIType || !edited.contains(eiId) || tagIndex == 0)
            continue;
        ContentRecord* record = contents.GetContentRecord(kEIKind, eiId, 1, 0);
        if (record == nullptr)
            continue;
        // Noted before the remaining checks, so a record whose image is then skipped is released
        // as well. Two images of one entity add two entries, one for each request.
        records.push_back(record);
        xercesc::DOMElement* image = ContentRecordFindNodeById(*record, tagIndex);
        if (image == nullptr || !AttributeIs(image, u"isAIImage", u"true"))
            continue;
        // The parent of a root element is the document node, not an element, so the type is
        // checked before the cast below.
        xercesc::DOMNode* parentNode = image->getParentNode();
        if (parentNode == nullptr || parentNode->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
            continue;
        auto* parent = static_cast<xercesc::DOMElement*>(parentNode);
        std::vector<xercesc::DOMElement*> descriptions = ChildrenWith(parent, u"isAIImageDescription");
        if (descriptions.empty())
        {
            const std::wstring name =
                ContentRecordChildNameForAttribute(*record, parent, L"isAIImageDescription", L"true");
            if (name.empty())
                continue;
            // Stays null when the append throws, so the test after the handler covers both that
            // case and a null result.
            xercesc::DOMElement* made = nullptr;
            try
            {
                made = ContentRecordAppendNewNode(*record, parent, name);
            }
            catch (const NorlaException& e)
            {
                // The entity has no node id left for the description: its image is not described,
                // in the words the content palette says it in.
                if (told.insert(e.Message()).second)
                    ShowMessage(kWarningIcon, "Tarvo", juce::String(Utf8ToWide(e.Message()).c_str()));
            }
            if (made == nullptr)
                continue;
            descriptions.push_back(made);
        }
        // With several description elements the first is the one written. The captions may be
        // empty, in which case the image is described without caption text.
        work.push_back({item, descriptions.front(), ChildrenWith(parent, u"isAIImageCaption"), record});
    }
    return work;
}

std::string TarvoImageDescription::CaptionText(const Work& work, const TarvoContentMap& map) const
{
    std::string caption;
    const int32_t eiId = work.item.GetEIId();
    for (const xercesc::DOMElement* element : work.captions)
    {
        const int32_t nodeId = NodeIdOf(element);
        // Elements without an id, without an entry in the map, or whose entry is not a text run
        // add nothing to the caption.
        const TarvoContentMap::Entry* entry = nodeId != 0 ? map.Find(eiId, nodeId) : nullptr;
        auto* doc = dynamic_cast<host::Document*>(entry != nullptr ? entry->reference.database : nullptr);
        if (entry == nullptr || entry->kind != TarvoContentMap::kTextRun || doc == nullptr)
            continue;
        const std::u16string text = host::TextStories::GetText(*doc, entry->reference.uid);
        // The stored range is fitted to the text as it is now. With 10 characters, a range of 8 to
        // 15 becomes 8 to 10; one of 12 to 15 becomes 10 to 10, an empty run. Using the fitted
        // start as the lower bound for the end keeps the length from going negative.
        const int start = std::clamp(entry->start, 0, static_cast<int>(text.size()));
        const int end = std::clamp(entry->end, start, static_cast<int>(text.size()));
        const std::u16string run = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        caption += juce::String(juce::CharPointer_UTF16(
                                    reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(run.c_str())))
                       .toStdString();
        caption += "\n";
    }
    return caption;
}

void TarvoImageDescription::DescribeOne(const Work& work, const TarvoContentMap& map,
                                        AIImageDescription& client, bool high) const
{
    const std::string caption = CaptionText(work, map);
    double width = 0, height = 0;
    work.item.GetDimensions(width, height);
    const double resolution = AIImageDescription::GetRenderResolution(high, width, height);
    MemXferBytes stream;
    // Returning here or on an empty image leaves the item's alternative text and the description
    // element's text as they were.
    if (!WriteItemSnapshotPNG(work.item, stream, 1.0, 1.0, resolution))
        return;
    const auto [data, size] = stream.GetData();
    if (size == 0)
        return;
    const std::string description = client.Describe(std::vector<uint8_t>(data, data + size), caption, high);

    // The size is counted in bytes of the returned string, so it can exceed the number of
    // characters.
    Logger::Instance().LogFormat(Logger::Info, "Image description of item {} of EI {}: {} bytes",
                                 work.item.GetUID(), work.item.GetEIId(), description.size());
    KivraPageItem item = work.item;
    item.SetAltText(description);
    // Replaces whatever the element contained, child nodes included, so a repeated run does not
    // pile up descriptions.
    work.description->setTextContent(NorlaXMLChConv(Utf8ToWide(description)).GetXMLCh());
    work.record->SetModified(true);
    // The notice comes after the text is set, so a receiver that reads the element finds the new
    // description. Without a node id, or when the session offers no such interface, the text stays
    // written and the notice is skipped.
    if (const int32_t nodeId = NodeIdOf(work.description); nodeId != 0)
        if (auto* tags = dynamic_cast<ITarvoNodeTextNotice*>(
                SessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID)))
            tags->NodeTextChanged(kEIKind, work.item.GetEIId(), nodeId);
}
