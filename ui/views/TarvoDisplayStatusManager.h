#pragma once
// Keeps the panels' state texts on the server as the session user's preferences (type 39), one
// per status key. Nothing is kept locally: every load asks the server and every save sends at
// once. Once disabled (local mode, or the user was disconnected) nothing more is sent.

#include <cstdint>
#include <set>

class TarvoComponentStatus;

class TarvoDisplayStatusManager
{
public:
    static constexpr int32_t kPreferenceType = 39;

    static TarvoDisplayStatusManager& Instance();
    virtual ~TarvoDisplayStatusManager() = default;

    void Register(TarvoComponentStatus* component);
    // False when it was not registered.
    bool Unregister(TarvoComponentStatus* component);
    bool IsRegistered(TarvoComponentStatus* component) const { return registered_.count(component) != 0; }

    void SaveStatus(TarvoComponentStatus& component);
    // Hands the stored text (empty when none) to the component; a failed call leaves it alone.
    void LoadStatus(TarvoComponentStatus& component);

    // Saves every registered component's state and forgets them: the plug-in's shutdown, while
    // the server is still there, for panels that outlive it.
    void SaveAllAndUnregister();

    void SetDisabled(bool disabled);
    bool IsDisabled() const { return disabled_; }

private:
    TarvoDisplayStatusManager() = default;

    std::set<TarvoComponentStatus*> registered_;
    bool disabled_ = false;
};
