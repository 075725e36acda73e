// The server-browser query responder as a datagram from anyone reaches it. Each input publishes a
// state (the fullest the server can have, or, behind a leading 'S', one taken raw from the input,
// texts without terminators included) into a fresh responder, then asks it to answer the rest.
// The answer goes into a buffer of exactly the size the responder promises to stay within.
#include "core/QueryResponder.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
void FillFullest(QuerySnapshot& snapshot)
{
    memset(&snapshot, 'x', sizeof(snapshot));
    snapshot.bPassworded = 1;
    snapshot.wMaxPlayers = QUERY_SLOT_COUNT;
    memset(snapshot.abPlayerPresent, 1, sizeof(snapshot.abPlayerPresent));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::unique_ptr<QuerySnapshot> pSnapshot(new QuerySnapshot());
    FillFullest(*pSnapshot);
    if (nSize > sizeof(QuerySnapshot) && pData[0] == 'S')
    {
        memcpy(pSnapshot.get(), pData + 1, sizeof(QuerySnapshot));
        pData += 1 + sizeof(QuerySnapshot);
        nSize -= 1 + sizeof(QuerySnapshot);
    }
    std::unique_ptr<CQueryResponder> pResponder(new CQueryResponder());
    pResponder->Publish(*pSnapshot);
    std::vector<u8> request(pData, pData + nSize);
    std::vector<u8> answer(QUERY_CLIENTS_MAX);
    u32 nAnswer = pResponder->BuildReply(request.data(), (u32)request.size(), answer.data());
    if (nAnswer > QUERY_CLIENTS_MAX)
        __builtin_trap();
    return 0;
}
