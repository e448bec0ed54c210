/*
 * Turns a menu action ID into work on the front document or the session through one table of
 * closures. Run looks the ID up, fills a Context with the front document and calls the entry with
 * it. Builders such as WithDocument, CheckIn and DisplayToggle make the closures, so that an entry
 * states its behaviour and options in one place. Entries wrapped in WithDocument are skipped when
 * no document is in front; the others get the Context as it is and handle a missing document
 * themselves or leave that to what they call.
 */
#include "plugin/actions/KivraMenuActions.h"

#include "commonVrell/ContentManager/TarvoImageDescription.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/orders/KivraActionUtils.h"
#include "commonVrell/orders/KivraEIFromSelection.h"
#include "commonVrell/orders/TarvoMergeDoc.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/SubsystemSeams.h"
#include "plugin/actions/KivraActionContext.h"
#include "plugin/actions/KivraEIPreview.h"
#include "plugin/actions/KivraStylesUpdate.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/KivraDocData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "ui/images/TarvoDAMImageUpdater.h"
#include "ui/presets/NorlaPresetsDialog.h"

#include "host/kernel/DocumentUtilities.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "host/ui/UserInterface.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

#include <functional>
#include <map>

namespace KivraMenuActions
{
namespace
{
constexpr int kInformationIcon = 3;
// The host interface the diagnostic probes for.
constexpr host::InterfaceID kProbedHostIID = 0x8420;

// The context document, when one is in front.
struct Context
{
    // Null exactly when document is empty, since Run sets both together. The Context lives on
    // Run's stack, so an action must not keep a reference to it or to its document after it
    // returns.
    host::Document* front = nullptr;
    std::optional<KivraDocument> document;
};

using Action = std::function<void(Context&)>;

// Null when there is no such session interface, so callers test the result before using it.
ITarvoTagUtils* TagUtils()
{
    return QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
}

ITarvoDisplaySettings* Display()
{
    return QuerySessionInterface<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
}

// Shows the text the session has for the key. Without a session the key itself is shown, so the
// user still gets an alert.
void HostAlert(const wchar_t* key)
{
    auto* session = host::GetExecutionContextSession();
    const std::wstring text = session != nullptr ? session->GetActions().LookupString(key) : key;
    host::CAlert::ModalAlert(text, {L"OK"}, 1, host::AlertIcon::None);
}

// Runs the action on the context document; without one nothing happens.
Action WithDocument(std::function<void(KivraDocument&)> action)
{
    return [action](Context& context)
    {
        if (context.document)
            action(*context.document);
    };
}

// The options are copied into the closure, because the table outlives the call that built it. The
// Context is ignored: the check-in finds the front document for itself.
Action CheckIn(KivraWholeCheckin what)
{
    return [what](Context&) { KivraActionUtils::CheckInFrontDocument(what); };
}

// Unlike CheckIn, this works on the Context's document, so it does nothing when none is in front.
Action CheckOut(KivraBoxCheckout what)
{
    return WithDocument([what](KivraDocument& d) { KivraActionUtils::CheckOutSelectedBoxes(d, what); });
}

// The display flag becomes its inverse through the session's command for it; the marks read it
// when they are drawn next.
Action DisplayToggle(uint32_t commandId, bool (ITarvoDisplayFlags::*get)() const,
                     void (ITarvoDisplayFlags::*set)(bool))
{
    return [commandId, get, set](Context&)
    {
        ITarvoDisplaySettings* display = Display();
        // The current value is read from the session's settings before the command exists; the
        // command's own data only receives the inverse. With marks shown, for example, shown is
        // true and the command carries false.
        const bool shown = display != nullptr && (static_cast<ITarvoDisplayFlags&>(*display).*get)();
        if (display == nullptr)
            return;
        const auto command = display->CreateCommand(commandId);
        ITarvoDisplayFlags* data =
            command ? command->QueryDisplayFlags(tarvo::session::kDisplayDefaultsIID) : nullptr;
        // A command that could not be made, or one without display data, ends here and leaves the
        // flag as it was.
        if (data == nullptr)
            return;
        (data->*set)(!shown);
        // The new value must be in the command's data before this call, since processing is what
        // carries it out.
        command->Process();
    };
}

// Flips a flag directly on the session's tag interface, with no command in between as
// DisplayToggle has. The getter and setter passed in must belong to the same flag, or the toggle
// would write one flag from the state of another.
Action TagToggle(bool (ITarvoTagUtils::*get)() const, void (ITarvoTagUtils::*set)(bool))
{
    return [get, set](Context&)
    {
        if (ITarvoTagUtils* tags = TagUtils())
            (tags->*set)(!(tags->*get)());
    };
}

void CommitTags(KivraDocument& document)
{
    // The commit comes before the check below, which decides whether the user sees the error or
    // the completion text.
    if (ITarvoTagUtils* tags = TagUtils())
        tags->CommitDocumentTags(document.GetUIDRef());
    // A failed commit is the plug-in's error code, whose text the host has from the plug-in's
    // error-string service.
    if (Seams().commitTagChecker(document) == 1)
        host::CAlert::ErrorAlert(norla::kCommitFailErrorCode);
    else
        HostAlert(kCommitDoneKey);
}

// Logs out first, then makes the text tool active. The logout does not depend on a session; only
// the change of tool does.
void LocalLogout()
{
    NorlaLocalLoginUtils::GetInstance().Logout();
    if (auto* session = host::GetExecutionContextSession())
        session->GetApplication().SetActiveTool(host::kTextToolClass);
}

// The host checks the document's file and tells the user what it found; the session's document
// data marks the document busy meanwhile. A document without that data is left alone.
void RunDocumentUtility(Context& context)
{
    if (context.front == nullptr)
        return;
    // The data is looked up on the document's root object, where the database's document-wide
    // interfaces are found.
    const auto data = host::QueryObjectInterface<KivraDocData>({context.front, host::Database::kRootUID},
                                                               tarvo::session::kDocumentDataIID);
    if (data == nullptr)
        return;
    // The mark has to be taken off on both ways out. The handler below clears it and throws again,
    // so that the failure still reaches the caller of Run; the last line clears it after a normal
    // return.
    data->SetBusy(true);
    try
    {
        host::DocumentUtilities::CheckFile(*context.front);
    }
    catch (...)
    {
        data->SetBusy(false);
        throw;
    }
    data->SetBusy(false);
}

// The host is probed on the document, the session and its workspace, each answer let go at once;
// then the first selected item gets a fixed alternative text, one undo step of its document. With
// nothing selected nothing changes.
void Diagnose(Context& context)
{
    if (context.front != nullptr)
        context.front->GetHostObject().QueryInterface(kProbedHostIID);
    if (auto* session = host::GetExecutionContextSession())
    {
        session->QueryInterface(kProbedHostIID);
        session->GetWorkspace().QueryInterface(kProbedHostIID);
    }
    // The probes above run even with no document in front; only the alternative text needs one.
    if (!context.document)
        return;
    std::vector<KivraPageItem> selected;
    context.document->GetSelectedPageItems(selected, false, false);
    if (!selected.empty())
        selected.front().SetAltText("hola noi");
}

// The message follows the removal, so an exception from the removal leaves it unshown.
void RemoveOrphanInsPoints(KivraDocument& document)
{
    document.RemoveOrphanInsPoints();
    ShowMessage(kInformationIcon, "Tarvo", juce::String(TranslateText(L"Process completed.").c_str()));
}

// The map is built on the first call and shared by later ones. Being local to the function, it
// does not depend on the order in which globals of different source files are initialised. An ID
// can have one entry: a second with the same key would be ignored by the map's initialiser.
const std::map<host::ActionID, Action>& Actions()
{
    static const std::map<host::ActionID, Action> actions = {
        {0x186200, [](Context&) { HostAlert(kAboutKey); }},
        {0x186202, [](Context&) { HostAlert(kAboutKey); }},
        {0x18620C, CheckIn({.revision = false, .layout = true, .content = false})},
        {0x18620D, CheckIn({.revision = false, .layout = false, .content = true})},
        {0x18620E, CheckIn({.revision = false, .layout = true, .content = true})},
        {0x18620F, CheckIn({.revision = true, .layout = true, .content = false})},
        {0x186210, CheckIn({.revision = true, .layout = false, .content = true})},
        {0x186211, CheckIn({.revision = true, .layout = true, .content = true})},
        {0x186213, [](Context&) { KivraActionUtils::UndoCheckOutFrontDocument(); }},
        {0x186215, TagToggle(&ITarvoTagUtils::AreTagMarksShown, &ITarvoTagUtils::SetTagMarksShown)},
        {0x186219, WithDocument(CommitTags)},
        {0x18621B,
         [](Context&)
         {
             // Attaches a document object of its own instead of using the Context's; if attaching
             // fails, no hashes are reset.
             if (KivraDocument front; front.AttachToFrontDocument())
                 front.ResetPreviewHashes();
         }},
        {0x186222, TagToggle(&ITarvoTagUtils::GetTagSwitch, &ITarvoTagUtils::SetTagSwitch)},
        {0x186223, TagToggle(&ITarvoTagUtils::GetTagSwitchTwo, &ITarvoTagUtils::SetTagSwitchTwo)},
        {0x186231, [](Context&) { KivraActionUtils::SendFrontDocumentImagesToDAM(); }},
        {0x186239, WithDocument([](KivraDocument& d) { TarvoDAMImageUpdater(d.GetUIDRef()).Run(); })},
        {0x18623A, DisplayToggle(tarvo::session::kShowPageFramesCmd, &ITarvoDisplayFlags::ShowsPageFrames,
                                 &ITarvoDisplayFlags::SetShowsPageFrames)},
        {0x18623F, DisplayToggle(tarvo::session::kShowAnnotationsCmd, &ITarvoDisplayFlags::ShowsAnnotations,
                                 &ITarvoDisplayFlags::SetShowsAnnotations)},
        {0x186240,
         [](Context& c)
         {
             // This entry runs without a document too and then passes 0 as the document ID, which
             // is why it is not wrapped in WithDocument.
             TarvoMergeDoc merge;
             merge.Merge(c.document ? c.document->GetDocId() : 0);
         }},
        {0x186246, [](Context&) { RunPresetsDialog(); }},
        {0x186247, [](Context&) { NorlaLocalLoginUtils::GetInstance().ShowLoginDialog(); }},
        {0x186248, [](Context&) { LocalLogout(); }},
        {0x186249, WithDocument(KivraEIFromSelection::CreateEIFromSelection)},
        {0x18624A, RunDocumentUtility},
        {0x18625D,
         DisplayToggle(tarvo::session::kShowInsertionPointsCmd, &ITarvoDisplayFlags::ShowsInsertionPoints,
                       &ITarvoDisplayFlags::SetShowsInsertionPoints)},
        {0x18625E, CheckOut({.layout = true, .content = true})},
        {0x18625F, CheckOut({.layout = true, .content = false})},
        {0x186260, CheckOut({.layout = false, .content = true})},
        {0x186261, WithDocument(KivraEIFromSelection::DetachEIsFromMasterPages)},
        {0x186267, WithDocument(KivraStylesUpdate::UpdateDocumentStyles)},
        {0x186268, WithDocument(KivraActionUtils::CheckDeletedEIs)},
        {0x18626C, Diagnose},
        {0x18626D, WithDocument(KivraActionUtils::ImportDocumentStyles)},
        {0x18626E, WithDocument(KivraEIPreview::PreviewSelectedEI)},
        {0x18626F, WithDocument(KivraEIFromSelection::RememberInsertionPointEI)},
        {0x186270, WithDocument([](KivraDocument& d)
                                { KivraEIFromSelection::CreateInsertionPoint(d, IsTextToolActive()); })},
        {0x186271,
         WithDocument([](KivraDocument& d) { KivraEIFromSelection::RemoveSelectionFromEI(d, false); })},
        {0x186272,
         WithDocument([](KivraDocument& d) { KivraEIFromSelection::RemoveSelectionFromEI(d, true); })},
        {0x186273, [](Context&) { KivraItemUtils::QuerySelectionTarget(); }},
        {0x186274, [](Context&) { KivraActionUtils::CheckInAllDocuments(); }},
        {0x186275, [](Context&) { KivraActionUtils::UndoCheckOutAllDocuments(); }},
        {0x186278, WithDocument([](KivraDocument& d) { Seams().verifyTags(d); })},
        {0x186279, WithDocument(RemoveOrphanInsPoints)},
        {0x18627A, WithDocument([](KivraDocument& d) { TarvoImageDescription(d).DescribeImages(); })},
    };
    return actions;
}
} // namespace

void Run(host::ActionID action)
{
    // The lookup comes first, so an unknown ID returns before the session or the front document is
    // touched.
    auto found = Actions().find(action);
    if (found == Actions().end())
        return;
    Context context;
    auto* session = host::GetExecutionContextSession();
    // No session and no front document are treated alike: the Context stays empty and the action
    // is still called.
    if (host::Document* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr)
    {
        context.front = front;
        context.document.emplace(front, host::Database::kRootUID);
    }
    found->second(context);
}
} // namespace KivraMenuActions
