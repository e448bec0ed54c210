#pragma once
// The layout's marks drawn with draw events, on screen only: at the end of each spread its
// annotations (when the session shows annotations), at the end of each page whose EI is
// checked out in its document a red 5-point frame just inside the page edge (when the session
// shows page frames). The host finds the handler through its service provider.

#include "host/kernel/Responders.h"
#include "host/output/DrawEvents.h"

#include <string>
#include <utility>
#include <vector>

class KivraDrawEHSrvc : public host::CPMUnknown<host::CServiceProvider>
{
public:
    using CPMUnknown::CPMUnknown;
    std::vector<host::ServiceID> GetServiceIDs() const override { return {host::kDrawEventServiceID}; }
    std::string GetName() const override { return "KivraDrawEHSrvc"; }
};

class KivraDrawEvtHandler : public host::CPMUnknown<host::IDrwEvtHandler>
{
public:
    explicit KivraDrawEvtHandler(host::HostObject* boss);

    void Register(host::DrawEventDispatcher& dispatcher) override;
    void Unregister(host::DrawEventDispatcher& dispatcher) override;
    // Always false: the host goes on drawing.
    bool HandleDrawEvent(host::DrawMessageID message, host::DrawEventData* data) override;

    const std::vector<std::pair<host::DrawMessageID, std::wstring>>& GetMessages() const { return messages_; }

private:
    void DrawAnnotations(host::DrawEventData& data) const;
    void FramePage(host::DrawEventData& data) const;

    std::vector<std::pair<host::DrawMessageID, std::wstring>> messages_;
};
