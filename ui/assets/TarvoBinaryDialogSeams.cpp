#include "ui/assets/TarvoBinaryDialogSeams.h"

#include "common/Logger.h"

namespace
{
void NotBuilt(const char* dialog)
{
    Logger::Instance().LogFormat(Logger::Warn, "The {} dialog is not built yet; it answers as cancelled", dialog);
}

TarvoBinaryDialogSeams Cancelled()
{
    TarvoBinaryDialogSeams seams;
    seams.importBinary = [](int32_t, bool, int32_t, const std::wstring&) {
        NotBuilt("binary import");
        return false;
    };
    seams.chooseApplication = [](const std::wstring&, const std::wstring&) -> std::optional<std::wstring> {
        NotBuilt("editing application");
        return std::nullopt;
    };
    seams.assignEditFile = [](int32_t) { NotBuilt("assign edit file"); };
    return seams;
}
} // namespace

TarvoBinaryDialogSeams& BinaryDialogs()
{
    static TarvoBinaryDialogSeams seams = Cancelled();
    return seams;
}

void ResetBinaryDialogSeams()
{
    BinaryDialogs() = Cancelled();
}
