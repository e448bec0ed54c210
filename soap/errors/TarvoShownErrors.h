#pragma once
// The errors whose dialog is up or posted to the message thread. Work that fails again while its
// error is shown (a palette loading, the idle task's jobs, a query, each running while a modal
// dialog's loop runs) would otherwise stack one modal dialog per call: the same error (code and
// message) raised again while it is shown is logged and not shown. A server that cannot be
// reached fails every call the work that met it goes on to make: that error stays taken as shown
// until the message loop turns (the next thing the user does), and while the program ends (the
// loop takes no more messages) until the plug-in's session ends.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class TarvoShownErrors
{
public:
    static TarvoShownErrors& Instance();

    // True when the error is now taken as shown; false when the same one already is. A lingering
    // one stays taken as shown until the message loop turns after its dialog closed.
    bool Begin(int32_t code, const std::wstring& message, bool lingering);
    // Its dialog was closed: the same error is shown again from the message loop's next turn on.
    void End(int32_t code, const std::wstring& message);
    // A session's end: the next one shows every error afresh.
    void Clear();

private:
    void Forget(int32_t code, const std::wstring& message);

    std::mutex mutex_;
    // Each error shown, and whether it lingers.
    std::map<std::pair<int32_t, std::wstring>, bool> shown_;
    // Counts the sessions ended (Clear).
    std::uint64_t session_ = 0;
};
