#pragma once
// The host's link signals: sixteen service IDs that responders can ask for, and the data a link
// signal carries (the links concerned and their database), which the signal manager answers only
// while it sends one. The host sends kLinksChanged itself after links were placed, relinked,
// updated or embedded.

#include "host/kernel/HostTypes.h"

#include <array>
#include <vector>

namespace host
{
class Application;
class Document;

namespace LinkSignals
{
inline constexpr ServiceID kLinksChanged = 0x8C1C;
inline constexpr std::array<ServiceID, 16> kAll = {0x8C0A, 0x8C0B, 0x8C10, 0x8C11, 0x8C13, 0x8C14,
                                                   0x8C1C, 0x8C1D, 0x8C1F, 0x8C20, 0x8C22, 0x8C23,
                                                   0x8C25, 0x8C26, 0x8C28, 0x8C29};

struct Data
{
    Database* database = nullptr;
    std::vector<UID> links;
};

TARVO_HOST_API bool IsLinkSignal(ServiceID id);
// The data of the link signal being sent on this thread; null outside one.
TARVO_HOST_API const Data* Current();
// Sends the link signal about links of the document to the application's responders.
TARVO_HOST_API void Send(Application& application, ServiceID signal, Document& document,
                         const std::vector<UID>& links);
} // namespace LinkSignals
} // namespace host
