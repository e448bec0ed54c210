/*
 * Records placings and merges, and passes merged content on to the content manager. MergeEIContent
 * owns the content from the moment it is called: it releases it on a failure or refusal and hands
 * it over otherwise, so a caller must not use it afterwards.
 */
#include "session/SessionMergePlacer.h"

#include "session/TarvoSession.h"

#include <xercesc/dom/DOMDocument.hpp>

namespace tarvo::session
{
bool SessionMergePlacer::PlaceNodeContent(int32_t docId, int32_t sourceEI, int32_t mode, int32_t targetEI)
{
    placings_.push_back({docId, sourceEI, mode, targetEI});
    calls_.push_back(L"3 " + std::to_wstring(sourceEI) + L" " + std::to_wstring(targetEI));
    return true;
}

ITarvoMergePlacer::MergeToken
SessionMergePlacer::PrepareMerge(int32_t sourceNumber, const std::wstring& packagePath, const std::wstring&)
{
    calls_.push_back(L"9 " + std::to_wstring(sourceNumber) + L" " + packagePath);
    MergeToken token{};
    // The first byte is the number of calls recorded so far, this one included: 3 for the third
    // call. It wraps to 0 at 256.
    token[0] = static_cast<uint8_t>(calls_.size());
    return token;
}

bool SessionMergePlacer::MergeEIContent(int32_t docId, xercesc::DOMDocument* content, int32_t mode,
                                        int32_t targetEI, int32_t contentId, const MergeToken&)
{
    // Noted before the outcome is known, so failed and refused merges show in calls_ but not in
    // merges_.
    calls_.push_back(L"4 " + std::to_wstring(targetEI));
    if (failure_)
    {
        try
        {
            failure_();
        }
        catch (...)
        {
            // The content is the merge's whatever happens.
            if (content != nullptr)
                content->release();
            throw;
        }
    }
    if (refused_.contains(targetEI) || content == nullptr)
    {
        if (content != nullptr)
            content->release();
        return false;
    }
    merges_.push_back({docId, mode, targetEI, contentId});
    contents_.AdoptContentEntity(6, targetEI, content);
    return true;
}
} // namespace tarvo::session
