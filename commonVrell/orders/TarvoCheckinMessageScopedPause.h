#pragma once
// Pauses the session's check-in notices while an order checks a document in itself, so its
// own check-in does not come back as news of a newer version. The flag is plain: the end of
// the pause clears it whatever it was before.

class TarvoCheckinMessageScopedPause
{
public:
    TarvoCheckinMessageScopedPause();
    virtual ~TarvoCheckinMessageScopedPause();
    TarvoCheckinMessageScopedPause(const TarvoCheckinMessageScopedPause&) = delete;
    TarvoCheckinMessageScopedPause& operator=(const TarvoCheckinMessageScopedPause&) = delete;
};
