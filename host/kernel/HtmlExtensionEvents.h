#pragma once
// The host's HTML-extension events: named events between plug-ins and the HTML panels of the
// session. A listener is a plain function with a context, registered per event type; every
// event dispatched reaches the listeners of its type and the observers (the panels' side).

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host
{
class Session;

struct HtmlExtensionEvent
{
    std::string type;
    int32_t scope = 1;
    std::string applicationId;
    std::string extensionId;
    std::string data;
};

class TARVO_HOST_API HtmlExtensionEvents
{
public:
    using Listener = void (*)(const HtmlExtensionEvent& event, void* context);
    using Observer = std::function<void(const HtmlExtensionEvent&)>;

    static HtmlExtensionEvents& Of(Session& session);
    // The session's destructor lets them go.
    static void Release(Session& session);

    void AddEventListener(const std::string& type, Listener listener, void* context);
    void RemoveEventListener(const std::string& type, Listener listener, void* context);
    bool HasListener(const std::string& type) const;
    void DispatchEvent(const HtmlExtensionEvent& event);

    // Sees every event dispatched (the runner's log, the stand-in panel); returns its number.
    int AddObserver(Observer observer);
    void RemoveObserver(int id);

private:
    struct Registration
    {
        std::string type;
        Listener listener = nullptr;
        void* context = nullptr;
    };
    std::vector<Registration> listeners_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};
} // namespace host
