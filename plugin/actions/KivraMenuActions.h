#pragma once
// What each Tarvo menu action does, by action ID: the small actions are here, the document
// workflow is KivraActionUtils', the EI work KivraEIFromSelection's. IDs without an action do
// nothing. Exceptions go to the caller.

#include "host/kernel/HostTypes.h"

namespace KivraMenuActions
{
inline constexpr const wchar_t* kAboutKey = L"0x186200kNorlaKivra4IDCSAboutBoxStringKey";
inline constexpr const wchar_t* kCommitFailKey = L"0x186200kCommitFailErrorCodeStringKey";
inline constexpr const wchar_t* kCommitDoneKey = L"0x186200kCommitCompletedStringKey";

void Run(host::ActionID action);
} // namespace KivraMenuActions
