/*
 * Builds the set of functions that run the real binary dialogs and keeps one copy of it for the
 * whole process. BinaryDialogs hands that copy out by reference, so a function assigned through it
 * replaces the dialog for later callers until ResetBinaryDialogSeams assigns a fresh set.
 */
#include "ui/assets/TarvoBinaryDialogSeams.h"

#include "ui/assets/NorlaDAMAssignEditFileDlg.h"
#include "ui/assets/NorlaEditBinaryMainComp.h"
#include "ui/assets/NorlaImportBinaryDialog.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

namespace
{
TarvoBinaryDialogSeams RealDialogs()
{
    TarvoBinaryDialogSeams seams;
    // Each call builds its own dialog and destroys it on return, so no input carries over to the
    // next one.
    seams.importBinary = [](int32_t binaryId, bool mode, int32_t context, const std::wstring& title) {
        NorlaImportBinaryDialog dialog(binaryId, mode ? 1 : 0, context);
        return RunDialog(dialog, title) == 1;
    };
    seams.chooseApplication = [](const std::wstring& application,
                                 const std::wstring& extension) -> std::optional<std::wstring> {
        NorlaEditBinaryMainComp dialog;
        dialog.setSize(NorlaEditBinaryMainComp::kWidth, NorlaEditBinaryMainComp::kHeight);
        dialog.SetApplication(juce::String(application.c_str()));
        dialog.SetExtension(extension);
        if (RunDialog(dialog, TranslateText(L"Edit binary")) != 1)
            return std::nullopt;
        return std::wstring(dialog.GetApplication().toWideCharPointer());
    };
    seams.assignEditFile = [](int32_t binaryId) {
        NorlaDAMAssignEditFileDlg dialog(binaryId);
        RunDialog(dialog, TranslateText(L"Assign edit file"));
    };
    return seams;
}
} // namespace

TarvoBinaryDialogSeams& BinaryDialogs()
{
    static TarvoBinaryDialogSeams seams = RealDialogs();
    return seams;
}

void ResetBinaryDialogSeams()
{
    // Assigns into the existing object, so references obtained earlier stay valid and see the real
    // dialogs again.
    BinaryDialogs() = RealDialogs();
}
