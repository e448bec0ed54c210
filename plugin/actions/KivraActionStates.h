#pragma once
// The enabling rule of every Tarvo menu action: one row per action ID, deciding its state (and
// for the tag-marks item its name) from the evaluation context. A row that answers nothing
// leaves the state the host gave.

#include "host/kernel/ActionRegistry.h"

#include <optional>

struct KivraActionContext;

namespace KivraActionStates
{
// Menu state values: bit 0 enabled, bit 1 checked.
inline constexpr int kDisabled = 0;
inline constexpr int kEnabled = 1;
inline constexpr int kChecked = 3;

// The host string keys naming the tag-marks item.
inline constexpr const wchar_t* kDisableTagMarksKey = L"0x186200kNorlaKivra4IDCSDisableTagMarksMenuItemKey";
inline constexpr const wchar_t* kEnableTagMarksKey = L"0x186200kNorlaKivra4IDCSEnableTagMarksMenuItemKey";

struct Answer
{
    int state = kDisabled;
    std::wstring nameKey; // empty: the item keeps its name
};

// None: the entry keeps the state the host gave it.
std::optional<Answer> Evaluate(host::ActionID action, const KivraActionContext& context);
} // namespace KivraActionStates
