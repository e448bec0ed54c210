#include "session/ContentSaveMark.h"

#include "session/SessionBlobFrame.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "host/files/DocumentFile.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"

namespace tarvo::session
{
namespace
{
// The session's own key beside the plug-in's records.
constexpr uint32_t kContentSaveMarkKey = 0xC1AF0;
constexpr uint32_t kTag = 1;
} // namespace

void MarkContentSave(host::Database& document, const std::string& mark)
{
    WriteFramedPayload(document, host::Database::kRootUID, kContentSaveMarkKey, kTag, mark.data(),
                       mark.size());
}

bool HoldsContentSaveMark(const std::filesystem::path& file, const std::string& mark)
{
    // A record names its document: what is there is opened only when it is a file (a FIFO would
    // hold the opener).
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    try
    {
        host::DocumentFile::Opened opened = host::DocumentFile::Open(
            juce::File(juce::String(Utf8ToWide(file.string()).c_str())), host::FileKind::Document);
        host::Document document(L"", opened.root);
        document.SetHostFile(std::move(opened.file));
        const auto held = ReadFramedPayload(document, host::Database::kRootUID, kContentSaveMarkKey);
        return held && std::string_view(static_cast<const char*>(held->getData()), held->getSize()) == mark;
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "the mark of a content save cannot be read: {}", e.what());
        return false;
    }
}
} // namespace tarvo::session
