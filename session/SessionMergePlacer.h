#pragma once
// The session's merge and placer: a merged EI's content replaces the content the content
// manager keeps for it; placings are answered as set (by a test or a session file) and every
// call is recorded for whoever wants to see it.

#include "session/api/ITarvoMergePlacer.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tarvo::session
{
class SessionContentManager;

class SessionMergePlacer : public ITarvoMergePlacer
{
public:
    struct Merge
    {
        int32_t docId = 0;
        int32_t mode = 0;
        int32_t targetEI = 0;
        int32_t contentId = 0;
        friend bool operator==(const Merge&, const Merge&) = default;
    };
    struct Placing
    {
        int32_t docId = 0;
        int32_t sourceEI = 0;
        int32_t mode = 0;
        int32_t targetEI = 0;
        friend bool operator==(const Placing&, const Placing&) = default;
    };

    explicit SessionMergePlacer(SessionContentManager& contents) : contents_(contents) {}

    bool PlaceNodeContent(int32_t docId, int32_t sourceEI, int32_t mode, int32_t targetEI) override;
    MergeToken PrepareMerge(int32_t sourceNumber, const std::wstring& packagePath,
                            const std::wstring& sourcePath) override;
    bool MergeEIContent(int32_t docId, xercesc::DOMDocument* content, int32_t mode, int32_t targetEI,
                        int32_t contentId, const MergeToken& token) override;

    // Merges into these EIs are refused.
    void RefuseMerges(std::set<int32_t> eiIds) { refused_ = std::move(eiIds); }
    // A merge calls this first, with the content, so that a test can make it fail as a merge
    // fails under it (memory running out, the XML library's own errors); none: no call.
    void SetMergeFailure(std::function<void()> failure) { failure_ = std::move(failure); }
    const std::vector<Merge>& GetMerges() const { return merges_; }
    const std::vector<Placing>& GetPlacings() const { return placings_; }
    // "9 <number> <package>" and "4 <target EI>" in the order called.
    const std::vector<std::wstring>& GetCalls() const { return calls_; }

private:
    SessionContentManager& contents_;
    std::set<int32_t> refused_;
    std::function<void()> failure_;
    std::vector<Merge> merges_;
    std::vector<Placing> placings_;
    std::vector<std::wstring> calls_;
};
} // namespace tarvo::session
