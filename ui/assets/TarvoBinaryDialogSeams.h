#pragma once
// The dialogs of the binary-asset actions (import and check-in, the editing application, the
// editable-file assignment), reached through replaceable entry points so tests can answer them
// without a dialog.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct TarvoBinaryDialogSeams
{
    // The import or check-in dialog under its title; true when confirmed with OK.
    std::function<bool(int32_t binaryId, bool mode, int32_t context, const std::wstring& title)> importBinary;
    // The editing-application dialog, filled with the application path and the extension; the
    // chosen application, or none when cancelled.
    std::function<std::optional<std::wstring>(const std::wstring& application, const std::wstring& extension)>
        chooseApplication;
    // The editable-file assignment dialog; it does its work itself.
    std::function<void(int32_t binaryId)> assignEditFile;
};

TarvoBinaryDialogSeams& BinaryDialogs();
// Puts the real dialogs back (tests).
void ResetBinaryDialogSeams();
