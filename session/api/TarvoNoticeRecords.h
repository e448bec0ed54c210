#pragma once
// The records of one server notice. The plug-in makes an empty record on its stack and hands
// its address to the session plug-in, which copies the pending notice into it.

#include <cstdint>

class TarvoCheckinMessageData
{
public:
    TarvoCheckinMessageData() = default;
    virtual ~TarvoCheckinMessageData() = default;

    int32_t GetDocId() const { return docId_; }
    // The session plug-in's side.
    void SetDocId(int32_t docId) { docId_ = docId; }

private:
    int32_t docId_ = 0;
};

class TarvoKillUserMessageData
{
public:
    TarvoKillUserMessageData() = default;
    virtual ~TarvoKillUserMessageData() = default;

    int32_t GetUserId() const { return userId_; }
    // The session plug-in's side.
    void SetUserId(int32_t userId) { userId_ = userId; }

private:
    int32_t userId_ = 0;
};
