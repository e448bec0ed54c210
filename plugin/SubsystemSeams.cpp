#include "plugin/SubsystemSeams.h"

#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "commonVrell/orders/KivraRepositorioLocal.h"

#include "host/kernel/Session.h"
#include "host/ui/UserInterface.h"

#include "common/Logger.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The plug-in's own service as start-up and shutdown see it.
class MiniService : public LocalService
{
public:
    MiniService(const std::string& host, int port, int backlog) : service_(host, port, backlog) {}
    bool Start() override { return service_.Start(); }
    void Stop() override { service_.Stop(); }
    std::wstring GetLastError() const override { return service_.GetLastError(); }

private:
    KivraMiniSSvrImpl service_;
};

SubsystemSeams Defaults()
{
    SubsystemSeams s;
    s.initTranscoder = [] {};
    s.releaseTranscoder = [] {};
    s.makeLookAndFeel = [] { return std::make_unique<juce::LookAndFeel_V4>(); };
    s.setDisplayStatusDisabled = [](bool) {};
    s.clearRepositoryFolders = [](const std::wstring& userName)
    {
        try
        {
            KivraRepositorioLocal::ForUser(userName).ClearStartupFolders();
        }
        catch (const std::exception& e)
        {
            Logger::Instance().LogFormat(Logger::Error, "Cannot empty the local repository: {}", e.what());
        }
    };
    s.attachSelectionObserver = [] {};
    s.makeLocalService = [](const std::string& host, int port, int backlog)
    { return std::make_unique<MiniService>(host, port, backlog); };
    s.mathInit = [] {};
    s.mathShutdown = [] {};
    s.makeAIClient = [] {};
    s.stopThumbnailWorker = [] {};
    s.releasePrivileges = [] {};
    s.clearCurrentSelection = [] {};
    s.followHostBrightness = [] {};
    s.isWritableServerDocument = [](host::Document&) { return false; };
    s.saveDocument = [](host::Document& document)
    {
        if (auto* session = host::GetExecutionContextSession())
            session->GetApplication().SaveDocument(document);
    };
    s.runTagTasks = [] {};
    s.handleCheckinNotice = [](int32_t) {};
    s.checkPendingLocalLogin = [] {};
    s.steadyNow = [] { return std::chrono::steady_clock::now(); };
    s.showMessage = [](const std::wstring& title, const std::wstring& text, int icon)
    { return host::CAlert::ModalAlert(text, {L"OK"}, 1, static_cast<host::AlertIcon>(icon), title); };
    return s;
}
} // namespace

SubsystemSeams& Seams()
{
    static SubsystemSeams seams = Defaults();
    return seams;
}

void ResetSeams()
{
    Seams() = Defaults();
}
