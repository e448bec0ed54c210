// Placing a node's content into the layout: a graphic's preview into the selected box, a text
// node's runs at the text selection, one EI's content into another's boxes.

#include "commonVrell/ContentManager/TarvoContentLayout.h"

#include "commonVrell/ContentManager/KivraContentUpdater.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/handles/ScopedCommandSequence.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellHost.h"

#include "common/Logger.h"
#include "common/NorlaXMLChConv.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Application.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoMergePlacer.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/SessionInterfaceIDs.h"

#include <xercesc/dom/DOM.hpp>

namespace
{
void PlacingFailed()
{
    ShowMessage(2, "TarvoD", "Content can not be placed.");
}

// Downloads the named preview into the user's temporary folder and places it into the one
// selected box; a name that is not a plain file name places nothing.
bool PlacePreview(const std::wstring& previewName)
{
    auto* suite = QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID);
    host::UIDList selected;
    if (suite != nullptr)
        suite->GetSelectedItems(selected);
    if (selected.uids.size() != 1)
        return false;
    const auto file = DownloadContentPreview(previewName);
    if (!file)
        return false;
    KivraPageItem box(selected.GetRef(0));
    return box.PlaceContentFile(*file, false, false);
}

// Replaces the selected text by the node's text, in one named command sequence that is undone
// when any step fails, so a failed placing leaves the story as it was.
bool PlaceText(host::Document& doc, const xercesc::DOMElement& node, ContentRecord* record)
{
    host::Application* app = HostApplication();
    const auto selection = app->GetTextSelection();
    if (selection.frame == host::kInvalidUID)
        return false;
    const host::UIDRef story{&doc, host::TextStories::GetStory(doc, selection.frame)};
    host::CommandSequence sequence(doc, "0xc1a00kPlaceContentStringKey");
    try
    {
        const int length = selection.end - selection.start;
        if (length > 0)
            host::TextStories::ReplaceText(doc, story.uid, selection.start, length, u"");
        if (KivraContentUpdater(&doc).InsertNodeText(node, story, selection.start) == 0)
        {
            if (record != nullptr)
                record->SetModified(true);
            return true;
        }
    }
    catch (const std::exception& failure)
    {
        Logger::Instance().LogFormat(Logger::Warn, "placing content: {}", failure.what());
    }
    sequence.Abort();
    return false;
}
} // namespace

xercesc::DOMElement* TarvoContentLayout::GetGraphicPreview(xercesc::DOMElement* node)
{
    for (xercesc::DOMElement* child = node == nullptr ? nullptr : node->getFirstElementChild();
         child != nullptr; child = child->getNextElementSibling())
        if (std::u16string_view(child->getNodeName()) == u"GRAPHIC")
            return child;
    return nullptr;
}

void TarvoContentLayout::PlaceContent(xercesc::DOMElement* node, ContentRecord* record)
{
    host::Application* app = HostApplication();
    host::Document* doc = app == nullptr ? nullptr : app->GetFrontDocument();
    bool placed = false;
    if (doc != nullptr && node != nullptr)
    {
        if (const xercesc::DOMElement* graphic = GetGraphicPreview(node))
            placed = PlacePreview(NorlaXMLChConv(graphic->getAttribute(u"preview")).GetWide());
        else
            placed = PlaceText(*doc, *node, record);
    }
    if (!placed)
        PlacingFailed();
}

void TarvoContentLayout::PlaceNodeContent(int32_t sourceEIId, int32_t mode)
{
    ScopedCommandSequence sequence;
    KivraDocument front;
    if (front.AttachToFrontDocument())
    {
        host::UIDList selected;
        KivraItemUtils::GetSelectedItems(selected);
        int32_t eiType = 0;
        const int32_t target = KivraItemUtils::GetCommonEIId(selected, eiType);
        auto* placer = QuerySessionInterface<ITarvoMergePlacer>(tarvo::session::kMergePlacerIID);
        if (target > 0 && target != sourceEIId && placer != nullptr &&
            placer->PlaceNodeContent(front.GetDocId(), sourceEIId, mode, target))
            return;
    }
    PlacingFailed();
}
