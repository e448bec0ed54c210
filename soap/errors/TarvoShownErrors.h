#pragma once
// The errors whose dialog is up or posted to the message thread. Work that fails call after call
// for one cause (a server that cannot be reached, while a palette loads, a query runs or the
// panels save their layouts) would otherwise show one modal dialog per call: the same error
// (code and message) raised again while it is shown, or by the rest of the work that raised it,
// is logged and not shown. Once the message loop has turned (the next thing the user does), it is
// shown again; while the program ends (the loop takes no more messages), not again.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

class TarvoShownErrors
{
public:
    static TarvoShownErrors& Instance();

    // True when the error is now taken as shown; false when the same one already is.
    bool Begin(int32_t code, const std::wstring& message);
    // Its dialog was closed: the same error is shown again from the message loop's next turn on.
    void End(int32_t code, const std::wstring& message);
    // A session's end: the next one shows every error afresh.
    void Clear();

private:
    void Forget(int32_t code, const std::wstring& message);

    std::mutex mutex_;
    std::set<std::pair<int32_t, std::wstring>> shown_;
};
