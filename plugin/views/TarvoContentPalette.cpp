/*
 * Turns layout selection changes into what the palette shows, and its buttons into session and
 * layout work. OnSelectionChanged drives most of the display: it picks the common EI in the items
 * view, notes the front document and the caret, and renews the strip's label. An item chosen in
 * the view or by code passes through SetCurrentItem, which sets what PreviewEI works on. The
 * constructor subscribes to the views, the tag utilities and the content manager, and the
 * destructor has to undo each of these. The palette stays disabled until PostInit allows it.
 */
#include "plugin/views/TarvoContentPalette.h"

#include "plugin/actions/NorlaKivraSelectionObserver.h"
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/kinds/TarvoItemEi.h"

#include "commonVrell/ContentManager/KivraTagChecker.h"
#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"
#include "soap/Commands/SCExportGroup.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Session.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <set>
#include <typeinfo>

namespace
{
constexpr int32_t kEIKind = 6;
constexpr int kWarning = 2;
constexpr int kYes = 1;
constexpr int kPalettePrivilege = 1084;

TarvoContentPalette* instance = nullptr;

// Asked for anew at each use and possibly null, so callers test the result first.
ITarvoTagUtils* TagUtils()
{
    return QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
}

ITarvoContentManager* ContentManager()
{
    return QuerySessionInterface<ITarvoContentManager>(tarvo::session::kContentManagerIID);
}

host::Application* App()
{
    host::Session* session = host::GetExecutionContextSession();
    return session != nullptr ? &session->GetApplication() : nullptr;
}

host::Document* FrontDocument()
{
    host::Application* app = App();
    return app != nullptr ? app->GetFrontDocument() : nullptr;
}

// The URL of a preview opens only when it is a web address.
bool IsWebAddress(const std::string& url)
{
    const juce::String text(Utf8ToWide(url).c_str());
    return text.startsWithIgnoreCase("http://") || text.startsWithIgnoreCase("https://");
}

// The insertion point at the first index of [from, to) in the direction, or none.
std::optional<int> FindInsertionPoint(ITarvoTagUtils& tags, const host::UIDRef& story, int from, int to,
                                      bool forward)
{
    // The directions bound the range differently: forward stops before to, backward includes it. A
    // backward search over an empty story starts at -1 with to at 0, so its loop does not run.
    if (forward)
    {
        for (int i = from; i < to; ++i)
            if (tags.QueryInsPointAttribute(story, i) != nullptr)
                return i;
    }
    else
    {
        for (int i = from; i >= to; --i)
            if (tags.QueryInsPointAttribute(story, i) != nullptr)
                return i;
    }
    return std::nullopt;
}
} // namespace

TarvoContentPalette::TarvoContentPalette()
    : strip_(std::make_unique<TarvoInsertionPointsMainComp>()), copy_(std::make_unique<juce::TextButton>()),
      paste_(std::make_unique<juce::TextButton>()), preview_(std::make_unique<juce::TextButton>()),
      main_(std::make_unique<TarvoContentMainComp>())
{
    setOpaque(true);
    setEnabled(false);
    instance = this;
    const std::tuple<juce::TextButton*, const char*, const char*> buttons[] = {
        {copy_.get(), "copyeiButton", "Copy EI"},
        {paste_.get(), "pasteeiButton", "Paste EI"},
        {preview_.get(), "previeweiButton", "Preview EI"}};
    for (const auto& [button, id, text] : buttons)
    {
        button->setComponentID(id);
        button->setButtonText(TranslateText(Utf8ToWide(text).c_str()).c_str());
        button->addListener(this);
        // This leaves all three hidden. Copy and Paste are shown just below, Preview only once
        // SetCurrentItem meets an EI with an export group.
        addChildComponent(button);
    }
    copy_->setVisible(true);
    paste_->setVisible(true);
    main_->setComponentID("IDContentComp");
    main_->SetDocumentImpl(this);
    addAndMakeVisible(*main_);
    main_->GetItemsView().AddListener(this);
    strip_->AddListener(this);
    addAndMakeVisible(*strip_);
    strip_->SetLabel({});
    if (ITarvoTagUtils* tags = TagUtils())
        tags->AddListener(this);
    if (ITarvoContentManager* content = ContentManager())
        content->AddListener(this);
    // Comes last because PostInit runs at once when Register returns false, and it needs main_ in
    // place.
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

TarvoContentPalette::~TarvoContentPalette()
{
    // Subscriptions go first, while the children they concern still exist, so no news reaches a
    // palette half taken down.
    main_->GetItemsView().RemoveListener(this);
    strip_->RemoveListener(this);
    if (ITarvoTagUtils* tags = TagUtils())
        tags->RemoveListener(this);
    if (ITarvoContentManager* content = ContentManager())
        content->RemoveListener(this);
    NorlaPostInitManager::Instance().Unregister(this);
    instance = nullptr;
    // The children are destroyed in the body, while the palette is still a whole object and
    // GetInstance already answers null. main_ goes first, as it was given this palette as its
    // layout side.
    main_.reset();
    preview_.reset();
    paste_.reset();
    copy_.reset();
    strip_.reset();
}

TarvoContentPalette* TarvoContentPalette::GetInstance()
{
    return instance;
}

void TarvoContentPalette::PostInit()
{
    // Either condition leaves the palette disabled and main_ without its own PostInit.
    if (NorlaLocalLoginUtils::IsLocalModeActive() ||
        !TarvoPrivileges::Instance().HasPrivilege(kPalettePrivilege, 0, 0))
        return;
    setEnabled(true);
    main_->PostInit();
}

juce::Point<int> TarvoContentPalette::ConstrainSize(juce::Point<int> proposed)
{
    // The least size is 165 by 325: a proposal of 100 by 400 becomes 165 by 400, and larger values
    // pass unchanged.
    return {proposed.x < 166 ? 165 : proposed.x, proposed.y < 326 ? 325 : proposed.y};
}

void TarvoContentPalette::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    copy_->setBounds(0, 2, 100, 20);
    paste_->setBounds(105, 2, 100, 20);
    preview_->setBounds(w - 105, 2, 100, 20);
    // The content takes what the 24 pixels above and the 40 below leave: at a height of 325 it
    // covers 24 to 285 and the strip 285 to 325.
    main_->setBounds(0, 24, w, h - 64);
    strip_->setBounds(0, h - 40, w, 40);
}

void TarvoContentPalette::TagChanged(int32_t objectType, int32_t objectId, int32_t tagIndex)
{
    main_->RefreshTaggedNode(objectType, objectId, tagIndex);
}

void TarvoContentPalette::ContentRecordChanged(ContentRecord* record)
{
    main_->ContentRecordChanged(record);
}

void TarvoContentPalette::EntityContentChanged(int32_t eiId, int32_t, int32_t, int32_t, int32_t)
{
    main_->EntityContentChanged(eiId);
}

void TarvoContentPalette::buttonClicked(juce::Button* button)
{
    TellingFailure("A button of the content palette",
                   [this, button]
                   {
                       auto* data = QuerySessionInterface<ITarvoSessionData>(tarvo::session::kSessionDataIID);
                       if (button == copy_.get() && data != nullptr)
                           data->CopyEI();
                       else if (button == paste_.get())
                       {
                           if (data != nullptr)
                               data->PasteEI();
                           RefreshForDocumentQuery();
                       }
                       else if (button == preview_.get())
                           PreviewEI();
                   });
}

// Keeps the content, the current EI and the preview button in step with one item. Null, or an item
// that is no EI, gives an empty CurrentEI and hides the button.
void TarvoContentPalette::SetCurrentItem(TarvoItem* item)
{
    currentItem_ = item;
    main_->SetItem(item);
    const auto* ei = dynamic_cast<const TarvoItemEi*>(item);
    SetCurrentEI(ei != nullptr ? CurrentEI{kEIKind, ei->GetBoxEIId(), ei->GetEIType()} : CurrentEI{});
    preview_->setVisible(ei != nullptr && ei->GetExportGroup() != 0);
}

void TarvoContentPalette::ShowSelectionTag(bool hasTag, int32_t objectType, int32_t objectId,
                                           int32_t tagIndex, bool multipleTags, bool editable)
{
    main_->ShowSelectionTag(hasTag, objectType, objectId, tagIndex, multipleTags, editable);
}

void TarvoContentPalette::ReloadContent()
{
    main_->ReloadEntity();
    NorlaKivraSelectionObserver::Refresh();
}

void TarvoContentPalette::SelectEIAndRefresh(int32_t eiId)
{
    if (!main_->IsDocumentQuerySelected())
        return;
    // Refreshed before selecting, so the EI is looked for in the list as it now stands.
    main_->Refresh();
    SelectEIInItemsView(eiId);
}

void TarvoContentPalette::RefreshForDocumentQuery()
{
    if (main_->IsDocumentQuerySelected())
        main_->Refresh();
}

// Brings the items view to the given EI, or to no selection when the id is 0 or less or the cache
// does not know it. An EI already selected is left alone, so repeated selection events do not
// clear and select it again.
void TarvoContentPalette::SelectEIInItemsView(int32_t eiId)
{
    TarvoItemsView& view = main_->GetItemsView();
    TarvoItem* cached = eiId > 0 ? TarvoCacheItems::Instance().Find(eiId, kEIKind) : nullptr;
    if (view.GetSelectedItem() != cached)
    {
        view.ClearSelection();
        if (cached != nullptr && view.SelectItem(kEIKind, 0, cached->GetSubType(), eiId, false))
            SetCurrentItem(view.GetSelectedItem());
    }
    // Find handed out a reference that must be given back, and only here, after the last use of
    // cached.
    if (cached != nullptr)
        cached->Release();
}

void TarvoContentPalette::OnSelectionChanged()
{
    host::UIDList items;
    KivraItemUtils::GetSelectedItems(items);
    int32_t eiType = 0;
    SelectEIInItemsView(KivraItemUtils::GetCommonEIId(items, eiType));
    main_->EnableRemoveButton(!items.uids.empty());
    main_->EnableAddButton(!items.uids.empty());
    strip_->EnableNext(false);
    strip_->EnablePrevious(false);
    host::Document* front = FrontDocument();
    const host::UIDRef frontRef =
        front != nullptr ? host::UIDRef{front, host::Database::kRootUID} : host::UIDRef{};
    // A document appearing or going counts as a switch; no document before and after does not.
    if (!(frontRef == frontDocument_))
    {
        // The document query's list is renewed when the front document changes. Storing the
        // reference below lets later selection changes in the same document skip this.
        if (main_->IsDocumentQuerySelected())
            main_->Refresh();
        frontDocument_ = frontRef;
        UpdateInsertionPointLabel();
    }
    // Dropped first, so a selection without text, or no document at all, keeps no caret from an
    // earlier one.
    caret_.reset();
    if (host::Application* app = App(); app != nullptr && front != nullptr)
    {
        const host::Application::TextSelection& text = app->GetTextSelection();
        if (text.frame != host::kInvalidUID)
            caret_ = Caret{{front, host::TextStories::GetStory(*front, text.frame)}, text.frame, text.start};
    }
    UpdateInsertionPointLabel();
    strip_->EnableNext(caret_.has_value());
    strip_->EnablePrevious(caret_.has_value());
}

// The label stays empty, which clears the strip, when the caret is missing or at 0, when the index
// before it has no point or one with EI 0, or when the cache lacks the EI.
void TarvoContentPalette::UpdateInsertionPointLabel()
{
    juce::String label;
    ITarvoTagUtils* tags = TagUtils();
    // The index before the caret is the one asked: with the caret at 5, the point at 4 counts.
    // GoToInsertionPoint leaves the caret in just that relation to its hit.
    if (caret_ && caret_->position > 0 && tags != nullptr)
        if (const auto point = tags->QueryInsPointAttribute(caret_->story, caret_->position - 1);
            point != nullptr && point->GetEIId() != 0)
            if (TarvoItem* item = TarvoCacheItems::Instance().Find(point->GetEIId(), kEIKind))
            {
                label = juce::String(fmt::format(L"EI {:d} ", point->GetEIId()).c_str()) +
                        juce::String(item->GetName().c_str());
                item->Release();
            }
    strip_->SetLabel(label);
}

// Reads the live text selection rather than caret_, which dates from the last OnSelectionChanged.
// When no story has a point, the selection stays as it was.
void TarvoContentPalette::GoToInsertionPoint(bool forward)
{
    host::Application* app = App();
    host::Document* front = FrontDocument();
    ITarvoTagUtils* tags = TagUtils();
    if (app == nullptr || front == nullptr || tags == nullptr ||
        app->GetTextSelection().frame == host::kInvalidUID)
        return;
    const std::vector<host::UID> stories = host::TextStories::GetStories(*front);
    const host::UID current = host::TextStories::GetStory(*front, app->GetTextSelection().frame);
    const auto at = std::find(stories.begin(), stories.end(), current);
    if (at == stories.end())
        return;
    const int count = static_cast<int>(stories.size());
    const int first = static_cast<int>(at - stories.begin());
    const int start = app->GetTextSelection().start;
    // The starting story from the caret, then every story in turn, then the starting one whole.
    for (int step = 0; step <= count; ++step)
    {
        // The remainder of a negative number is negative or zero in C++, so count is added before
        // the second one. Backward from story 0 of 3, step 1 gives -1, then 2, the last story;
        // step 3 comes back to story 0.
        const int index = ((forward ? first + step : first - step) % count + count) % count;
        const host::UIDRef story{front, stories[static_cast<size_t>(index)]};
        const int length = host::TextStories::GetLength(*front, story.uid);
        std::optional<int> found;
        // Forward, the caret's own index is the first one tested: after a hit at 4 the caret is at
        // 5, so the next search starts behind that point.
        if (step == 0)
            found = forward ? FindInsertionPoint(*tags, story, start, length, true)
                            : FindInsertionPoint(*tags, story, start > 0 ? start - 1 : 0, 0, false);
        else
            found = forward ? FindInsertionPoint(*tags, story, 0, length, true)
                            : FindInsertionPoint(*tags, story, length - 1, 0, false);
        if (found)
        {
            // The frame passed is the story's first, and the + 1 puts the caret behind the point.
            // A story without frames ends the search without moving the selection.
            const std::vector<host::UID> frames = host::TextStories::GetFrames(*front, story.uid);
            if (!frames.empty())
                app->SetTextSelection(frames.front(), *found + 1, *found + 1);
            return;
        }
    }
}

void TarvoContentPalette::PreviewEI()
{
    const auto* ei = dynamic_cast<const TarvoItemEi*>(currentItem_);
    if (ei == nullptr || ei->GetExportGroup() == 0)
        return;
    KivraDocument front;
    // With a front document, the check-in order runs before the export is asked for, and its
    // failure ends the preview with a message. Without one, the export is asked for directly.
    if (front.AttachToFrontDocument())
    {
        KivraTagChecker(front).Commit();
        KivraODepositarPagina order(kivra_checkin::kLayoutAndContentRevision);
        // A set, so that an EI reported as both checked out and edited enters the order once.
        std::set<int32_t> eis;
        front.GetCheckedOutEIIds(eis);
        front.GetEditedEIIds(eis);
        for (int32_t id : eis)
            order.AddEi(id);
        order.Ejecutar();
        if (order.GetErrorCode() != 0)
        {
            ShowMessage(kWarning, "Tarvo",
                        TarvoErrorManager::FormatMessage(order.GetErrorCode(), order.GetMessage()).c_str());
            return;
        }
    }
    SCExportGroup command;
    command.Set(SCExportGroup::Item0, ei->GetExportGroup());
    command.Set(SCExportGroup::Item1, kEIKind);
    command.Set(SCExportGroup::Item2, ei->GetId());
    TarvoServerCall call;
    SDExportParam url;
    if (!call.Perform(command, nullptr, true) || !command.FindParameter(L"URL", url))
        return;
    const std::string address = WideToUtf8(url.Get(SDExportParam::Value));
    if (address.empty())
        return;
    // The address comes from the server's reply and would go straight to the opener, so any other
    // scheme is logged and reported instead.
    if (!IsWebAddress(address))
    {
        Logger::Instance().LogFormat(Logger::Warn, "Preview address refused: {}", address);
        ShowMessage(kWarning, "Tarvo", TranslateText(L"The preview address is not a web address.").c_str());
        return;
    }
    // A function set here replaces the host's opener, and its result is not looked at.
    if (openURL)
        openURL(address);
    else if (host::Session* session = host::GetExecutionContextSession())
        session->GetPlatform().OpenURL(address);
}

// Walks the EIs listed in the items view and stops at the first where the user declines. False
// means that the walk reached its end, or that there is no content manager to ask.
bool TarvoContentPalette::FindUntaggedNodes(KivraTagChecker& checker)
{
    ITarvoContentManager* manager = ContentManager();
    if (manager == nullptr)
        return false;
    for (TarvoItem* item : main_->GetItemsView().GetItemsOf(kEIKind, 0))
    {
        ContentRecord* record = manager->GetContentRecord(kEIKind, item->GetId(), 1, 0);
        const xercesc::DOMDocument* document = record != nullptr ? record->GetDocument() : nullptr;
        const bool stopped =
            document != nullptr && CheckNodeTree(checker, item->GetId(), document->getDocumentElement());
        // The walk reads the record's document, so the release has to follow it, yet come before
        // the return so that a stop gives the record back too.
        ReleaseContentRecord(record);
        if (stopped)
            return true;
    }
    return false;
}

// Visits the element, then its children in document order, and passes the first true straight up
// through the recursion. Only node types 2 and 3 are checked for a tag; the others just lead to
// their children.
bool TarvoContentPalette::CheckNodeTree(KivraTagChecker& checker, int32_t eiId,
                                        const xercesc::DOMElement* element)
{
    if (element == nullptr)
        return false;
    const int type = ContentNodeTypeFromName(NorlaXMLChConv(element->getAttribute(u"nodeType")).GetWide());
    if (type == 2 || type == 3)
    {
        // Stays 0 when the conversion throws bad_cast, and the tag is then looked up under 0
        // instead of the walk failing.
        int32_t nodeId = 0;
        try
        {
            nodeId = WideToInt(NorlaXMLChConv(element->getAttribute(u"nodeid")).GetWide(), "C");
        }
        catch (const std::bad_cast&)
        {
        }
        if (!checker.HasTag(eiId, nodeId))
        {
            SelectEIInItemsView(eiId);
            // Shown as the only tag of a box that is not edited.
            constexpr bool hasTag = true;
            constexpr bool multipleTags = false;
            constexpr bool editable = false;
            main_->ShowSelectionTag(hasTag, kEIKind, eiId, nodeId, multipleTags, editable);
            // Any answer but yes stops the whole walk. Yes goes on into this node's children, so
            // one run can ask several times.
            if (AskYesNo(kWarning, "Tarvo",
                         TranslateText(L"This node has no box or text.\nDo you want to continue?").c_str()) !=
                kYes)
                return true;
        }
    }
    // The children can also be text or comments, and the cast is valid only for elements, so the
    // node type is tested first.
    for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
            CheckNodeTree(checker, eiId, static_cast<const xercesc::DOMElement*>(child)))
            return true;
    return false;
}
