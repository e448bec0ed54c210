#pragma once
// What the menu's states are decided on, read afresh for every state update: whether the server
// disconnected the user, the login mode and the context (front) document with its kind, its
// read-only flag and the EIs it holds checked out.

#include "commonVrell/document/KivraDocument.h"

#include <cstdint>
#include <optional>

struct KivraActionContext
{
    bool disconnected = false;
    bool local = false;
    std::optional<KivraDocument> document;
    int32_t kind = 0;
    bool readOnly = false;

    static KivraActionContext Read();

    // Local mode or disconnected.
    bool Offline() const { return local || disconnected; }
    bool LayoutCheckInPossible() const;
    bool ContentCheckInPossible() const;
    bool FullCheckInPossible() const;
    bool UndoPossible() const;
    bool EntityCreationPossible() const;
    bool Holds(int32_t privilege) const;

private:
    bool HasLayoutSet() const;
    bool HasContentSet() const;
};

// The session's kill-user notice says the server disconnected this user.
bool IsDisconnected();

// The host's tool box has the text tool active.
bool IsTextToolActive();
