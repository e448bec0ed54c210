/*
 * Links the formula editor's HTML panel to one graphic frame. OnMathSelected remembers the frame
 * and sends its MathML to the panel; the panel's OK event comes back through OnPanelEvent to
 * PlaceFormula, which writes to that remembered frame. Download blocks its caller until finished()
 * clears busy_ or the time runs out. Init has to run first, because it registers the OK listener
 * and fills the referer that each download sends.
 */
#include "ui/images/TarvoMathManager.h"

#include "ui/images/FormulaDownloadTask.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/handles/VrellDocument.h"
#include "host/kernel/HtmlExtensionEvents.h"
#include "host/kernel/Session.h"
#include "host/ui/UserInterface.h"
#include "session/api/ITarvoFormulaSwitch.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoLoginData.h"

#include <chrono>

namespace
{
void Inform(const wchar_t* text)
{
    host::CAlert::ModalAlert(TranslateText(text), {L"OK"}, 1, host::AlertIcon::Information,
                             TranslateText(L"Tarvo"));
}

// The session plug-in's formula switch, on for the length of one placement.
class FormulaSwitch
{
public:
    // A null session, or session data without this interface, leaves data_ null, and then both
    // constructor and destructor do nothing.
    explicit FormulaSwitch(host::Session* session)
        : data_(session != nullptr
                    ? dynamic_cast<ITarvoFormulaSwitch*>(
                          session->GetWorkspace().QueryInterface(tarvo::session::kSessionDataIID))
                    : nullptr)
    {
        if (data_ != nullptr)
            data_->SetFormulaSwitch(true);
    }
    ~FormulaSwitch()
    {
        if (data_ != nullptr)
            data_->SetFormulaSwitch(false);
    }
    // A copy would turn the switch off when it dies, while the original placement is still
    // running.
    FormulaSwitch(const FormulaSwitch&) = delete;
    FormulaSwitch& operator=(const FormulaSwitch&) = delete;

private:
    ITarvoFormulaSwitch* data_;
};
} // namespace

TarvoMathManager& TarvoMathManager::GetInstance()
{
    static TarvoMathManager instance;
    return instance;
}

TarvoMathManager::~TarvoMathManager()
{
    // busyLock_ and busyChanged_ are declared after task_, so they would be destroyed before it.
    // Dropping the task here keeps both alive for a finished() call that comes while it ends.
    task_.reset();
}

void TarvoMathManager::Init()
{
    if (host::Session* session = host::GetExecutionContextSession())
        host::HtmlExtensionEvents::Of(*session).AddEventListener(kOkEvent, &TarvoMathManager::OnPanelEvent,
                                                                 nullptr);
    referer_ = WideToUtf8(TarvoLoginData::Instance().GetMathEditorConfig());
    SendInitEvent(referer_);
}

void TarvoMathManager::Shutdown()
{
    task_.reset();
    // With no frame remembered, PlaceFormula returns before it touches a document.
    frame_ = KivraPageItem();
    if (host::Session* session = host::GetExecutionContextSession())
        host::HtmlExtensionEvents::Of(*session).RemoveEventListener(kOkEvent, &TarvoMathManager::OnPanelEvent,
                                                                    nullptr);
}

void TarvoMathManager::Dispatch(const char* type, const std::string& data)
{
    // Without a session the event is dropped silently.
    if (host::Session* session = host::GetExecutionContextSession())
        host::HtmlExtensionEvents::Of(*session).DispatchEvent({type, 1, "IDSN", kPanelExtensionId, data});
}

void TarvoMathManager::SendInitEvent(const std::string& text)
{
    Dispatch(kInitEvent, text);
}

void TarvoMathManager::OnPanelEvent(const host::HtmlExtensionEvent& event, void*)
{
    if (event.extensionId == kPanelExtensionId && event.type == kOkEvent)
        GetInstance().PlaceFormula(event.data);
}

void TarvoMathManager::OnMathSelected(host::Document* front)
{
    // Cleared first, so that every selection which fails a test below leaves no frame behind for a
    // later OK event.
    frame_ = KivraPageItem();
    host::Session* session = host::GetExecutionContextSession();
    auto* suite = session != nullptr
                      ? session->GetApplication().GetSelectionManager().Query<ITarvoSelectionItemsSuite>(
                            tarvo::session::kSelectionItemsSuiteIID)
                      : nullptr;
    if (front != nullptr && suite != nullptr && !suite->IsTextSelection())
    {
        host::UIDList items;
        items.database = front;
        suite->GetSelectedItems(items);
        // Exactly one item has to be selected: with two frames selected, frame_ stays empty and
        // the panel gets the read-only event with empty data.
        if (items.uids.size() == 1)
        {
            const KivraPageItem item(front, items.uids.front());
            if (item.IsGraphicFrame())
                frame_ = item;
        }
    }
    std::string data;
    // Starts as true so that having no usable frame also locks the panel; only a frame whose
    // content flag is false gets the editable event.
    bool readOnly = true;
    if (frame_.GetUIDRef().uid != host::kInvalidUID)
    {
        data = frame_.GetMathML();
        readOnly = frame_.GetContentFlag();
    }
    Dispatch(readOnly ? kReadOnlyMathSelectedEvent : kMathSelectedEvent, data);
}

void TarvoMathManager::finished(juce::URL::DownloadTask*, bool)
{
    {
        // Changing busy_ under the lock keeps the wake-up from falling between Download's test of
        // busy_ and its going to sleep. The success argument is ignored, as Download reads status
        // and error from the task itself.
        std::lock_guard lock(busyLock_);
        busy_ = false;
    }
    busyChanged_.notify_all();
}

bool TarvoMathManager::Download(const std::string& mathML, const juce::File& target)
{
    const TarvoClientConfig& config = TarvoClientConfig::Instance();
    const juce::URL address =
        juce::URL(juce::String(TarvoLoginData::Instance().GetMathImageAddress().c_str()))
            .withParameter("format", "eps")
            .withParameter("mml", juce::String(Utf8ToWide(mathML).c_str()));
    {
        // Set before the task exists: finished() may run before the wait begins, and setting busy_
        // after that would undo its false and make Download wait out the whole bound.
        std::lock_guard lock(busyLock_);
        busy_ = true;
    }
    // The connect timeout is configured in seconds and passed on in milliseconds, so 10 becomes
    // 10000.
    task_ = std::make_unique<FormulaDownloadTask>(address, target,
                                                  "referer: " + juce::String(Utf8ToWide(referer_).c_str()),
                                                  config.GetConnectTimeout() * 1000, this);
    // A service that stalls must not hold the main thread for ever.
    const auto bound = std::chrono::seconds(config.GetConnectTimeout() + config.GetReceiveTimeout());
    bool done = false;
    {
        // The predicate is tested before sleeping and after each wake-up, so an early finish
        // returns at once and a spurious wake-up does not end the wait. With timeouts of 10 and 30
        // the wait lasts at most 40 s.
        std::unique_lock lock(busyLock_);
        done = busyChanged_.wait_for(lock, bound, [this] { return !busy_; });
    }
    // Testing done first means the status is not read from a task that is still running. A
    // completed answer with status 404 counts as a failure.
    const bool ok = done && task_->statusCode() == 200 && !task_->hadError();
    if (!done)
    {
        Logger::Instance().LogFormat(Logger::Error, "The formula service did not answer within {} s",
                                     bound.count());
        task_.reset();
        busy_ = false;
    }
    else if (!ok)
        Logger::Instance().LogFormat(Logger::Error, "The formula service answered with status {}",
                                     task_->statusCode());
    if (!ok)
    {
        // Removes whatever a failed transfer or an error answer left beside the document.
        target.deleteFile();
        Inform(L"Error downloading image.");
    }
    return ok;
}

void TarvoMathManager::PlaceFormula(const std::string& mathML)
{
    host::Session* session = host::GetExecutionContextSession();
    host::Document* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
    // The remembered frame may belong to a document that is no longer in front; the formula is
    // then ignored without an alert.
    if (front == nullptr || frame_.GetUIDRef().uid == host::kInvalidUID ||
        frame_.GetUIDRef().database != front)
        return;
    FormulaSwitch formulaSwitch(session);
    // The MathML stays with the frame even when the image cannot be made.
    // The formula record's file-path field holds the MathML.
    frame_.SetMathML(mathML);
    frame_.SetIsFormula(true);
    task_.reset();

    std::wstring documentPath;
    if (!VrellDocument(front, host::Database::kRootUID).GetFilePath(documentPath) || documentPath.empty())
    {
        Inform(L"You must save the document before placing formula.");
        return;
    }
    // A new UUID as the name keeps the temporary image from overwriting a file already in the
    // document's folder.
    const juce::File target = juce::File(juce::String(documentPath.c_str()))
                                  .getParentDirectory()
                                  .getChildFile(juce::String(NewUuidString().c_str()) + ".eps");
    if (!Download(mathML, target))
        return;
    if (!frame_.PlaceImage(target.getFullPathName().toWideCharPointer(), false, true))
        Inform(L"Error placing image.");
    // Runs whether or not the placement worked, since the embedded image does not need the file
    // afterwards.
    target.deleteFile();
}
