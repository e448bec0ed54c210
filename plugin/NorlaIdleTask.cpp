#include "plugin/NorlaIdleTask.h"

#include "ui/content/TarvoTagTaskManager.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "host/kernel/Session.h"
#include "host/ui/UserInterface.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/PluginLoginData.h"
#include "plugin/SubsystemSeams.h"
#include "session/api/ITarvoServerNotices.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"

NORLA_REGISTER_IMPLEMENTATION(NorlaIdleTask, 0x186202)

namespace
{
// A warning alert under the plug-in's name.
void ShowWarning(const std::wstring& text)
{
    host::CAlert::ModalAlert(text, {L"OK"}, 1, host::AlertIcon::Warning, L"Tarvo");
}

// A failing step must not stop the tick, nor the ticks after it.
template <class F>
void RunStep(const char* name, F&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Idle step '{}' failed: {}", name, DescribeException(e));
    }
    catch (...)
    {
        Logger::Instance().LogFormat(Logger::Error, "Idle step '{}' failed with an unknown exception", name);
    }
}

template <class I>
I* SessionInterface(host::InterfaceID iid)
{
    auto* session = host::GetExecutionContextSession();
    return session != nullptr ? session->GetWorkspace().Query<I>(iid) : nullptr;
}

struct BusyScope
{
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    bool& busy_;
};
} // namespace

namespace
{
TarvoTagTaskManager* currentTagTasks = nullptr;
}

NorlaIdleTask::NorlaIdleTask(host::HostObject* boss)
    : CIdleTask(boss), tagTasks_(std::make_unique<TarvoTagTaskManager>()), lastAutosave_(Seams().steadyNow())
{
    currentTagTasks = tagTasks_.get();
}

NorlaIdleTask::~NorlaIdleTask()
{
    if (currentTagTasks == tagTasks_.get())
        currentTagTasks = nullptr;
}

TarvoTagTaskManager* NorlaIdleTask::GetTagTasks()
{
    return currentTagTasks;
}

std::string NorlaIdleTask::TaskName()
{
    return "0x186200kNorlaIdleTaskKey";
}

uint32_t NorlaIdleTask::RunTask(uint32_t appFlags, host::IdleTimer* timer)
{
    tickTime_.reset();
    if (timer != nullptr)
        tickTime_ = timer->callTime;
    if ((appFlags & kSkipFlags) != 0)
        return kSkipped;
    if (busy_)
        return kAgain;
    const SubsystemSeams& seams = Seams();
    {
        BusyScope busy(busy_);
        RunStep("follow the host's brightness", [&] { seams.followHostBrightness(); });
        RunStep("autosave", [&] { AutoSave(); });
        RunStep("refused link", [&] { WarnRefusedLink(); });
        RunStep("tag tasks", [&] { seams.runTagTasks(); });
        RunStep("check-in notice", [&] { HandleCheckinNotice(); });
        RunStep("order", [&] { RunOrder(); });
    }
    RunStep("local login", [&] { seams.checkPendingLocalLogin(); });
    RunStep("kill-user notice", [&] { HandleKillUserNotice(); });
    return kAgain;
}

void NorlaIdleTask::RunOrder()
{
    KivraOrdenManager& orders = KivraOrdenManager::Instance();
    // One order per idle call; the next one asks for the next call at once.
    if (orders.RunNext() && orders.Count() > 0)
        host::RequestIdleCycle();
}

std::chrono::steady_clock::time_point NorlaIdleTask::Now() const
{
    return tickTime_ ? *tickTime_ : Seams().steadyNow();
}

void NorlaIdleTask::AutoSave()
{
    const SubsystemSeams& seams = Seams();
    const int32_t interval = PluginLoginData::GetAutoSaveMinutes();
    if (interval <= 0)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Now() - lastAutosave_);
    if (elapsed.count() / 60000000000LL < interval)
        return;
    const auto roundStart = seams.steadyNow();
    if (auto* session = host::GetExecutionContextSession())
    {
        for (host::Document* document : session->GetApplication().GetDocuments())
        {
            if (!seams.isWritableServerDocument(*document))
                continue;
            // One document that cannot be saved does not keep the others from being saved.
            RunStep("autosave of a document", [&] { seams.saveDocument(*document); });
        }
    }
    // Counted from the end of the round.
    lastAutosave_ = tickTime_ ? *tickTime_ + (seams.steadyNow() - roundStart) : seams.steadyNow();
}

void NorlaIdleTask::WarnRefusedLink()
{
    auto* data = SessionInterface<ITarvoSessionData>(tarvo::session::kSessionDataIID);
    if (data == nullptr || !data->WasLinkRefused())
        return;
    data->SetLinkRefused(false);
    ShowWarning(TranslateText(L"You can not link elements belonging to different eis"));
}

void NorlaIdleTask::HandleCheckinNotice()
{
    auto* notice = SessionInterface<ITarvoCheckinNotice>(tarvo::session::kCheckinNoticeIID);
    TarvoCheckinMessageData record;
    if (notice == nullptr || !notice->Fetch(&record))
        return;
    Seams().handleCheckinNotice(record.GetDocId());
}

void NorlaIdleTask::HandleKillUserNotice()
{
    auto* notice = SessionInterface<ITarvoKillUserNotice>(tarvo::session::kKillUserNoticeIID);
    TarvoKillUserMessageData record;
    if (notice == nullptr || !notice->Fetch(&record))
        return;
    if (record.GetUserId() != PluginLoginData::GetUserId())
        return;
    Seams().setDisplayStatusDisabled(true);
    ShowWarning(
        TranslateText(L"You have been disconnected.\nSave your documents locally and close indesign."));
}
