#pragma once
// The responder to the host's link signals: when the host reports that links changed, the
// session's tag utilities hear of every tagged frame whose link it was, so that their
// bookkeeping of content boxes follows. Every other link signal is heard and left alone.

#include "host/kernel/LinkSignals.h"
#include "host/kernel/Responders.h"

#include <vector>

class CusDtLnkLinkResponder : public host::CPMUnknown<host::CResponder>
{
public:
    using CPMUnknown::CPMUnknown;

    void Respond(const host::SignalData& signal) override;
    // Reports the frame of one link; true when the tag utilities were told.
    static bool ReportTaggedFrame(const host::UIDRef& link);
};

class CusDtLnkRespServiceProvider : public host::CPMUnknown<host::CServiceProvider>
{
public:
    explicit CusDtLnkRespServiceProvider(host::HostObject* boss);

    bool HasMultipleIDs() const { return true; }
    host::ServiceID GetDefaultServiceID() const { return serviceIDs_.empty() ? 0 : serviceIDs_.front(); }
    std::vector<host::ServiceID> GetServiceIDs() const override { return serviceIDs_; }

private:
    std::vector<host::ServiceID> serviceIDs_;
};
