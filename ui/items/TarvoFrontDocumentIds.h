#pragma once
// The front server document's id and publication-instance id as the selection observer last
// recorded them; both 0 until a front document was met, kept when no document is in front.
// Message thread only.

#include <cstdint>

class TarvoFrontDocumentIds
{
public:
    static void Record(int32_t documentId, int32_t pubInstanceId) { Ids() = {documentId, pubInstanceId}; }
    static int32_t GetDocumentId() { return Ids().documentId; }
    static int32_t GetPubInstanceId() { return Ids().pubInstanceId; }

private:
    struct Values
    {
        int32_t documentId = 0;
        int32_t pubInstanceId = 0;
    };
    static Values& Ids()
    {
        static Values values;
        return values;
    }
};
