#include "host/kernel/LinkSignals.h"

#include "host/kernel/Application.h"

#include <algorithm>

namespace host::LinkSignals
{
namespace
{
thread_local const Data* sending = nullptr;

// The data is answered while the signal is sent, and the one of an enclosing signal after it.
class Sending
{
public:
    explicit Sending(const Data& data) : previous_(sending) { sending = &data; }
    ~Sending() { sending = previous_; }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

private:
    const Data* previous_;
};
} // namespace

bool IsLinkSignal(ServiceID id)
{
    return std::find(kAll.begin(), kAll.end(), id) != kAll.end();
}

const Data* Current()
{
    return sending;
}

void Send(Application& application, ServiceID signal, Document& document, const std::vector<UID>& links)
{
    const Data data{&document, links};
    const Sending scope(data);
    application.GetResponders().Signal(
        SignalData{static_cast<DocumentSignal>(signal), &document, document.GetFile()});
}
} // namespace host::LinkSignals
