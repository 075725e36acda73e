/*
 * Records handler calls in one shared list. Each handler carries its id as a template argument,
 * since its parameters do not say which id it was registered under.
 */
#include "Recorder.h"

#include <utility>

namespace
{
template <i32 ID>
void RecordCall(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength)
{
    std::vector<u8> payload;
    if (nLength > 0)
        payload.assign(pData, pData + nLength);
    RecordedCalls().push_back(HandlerCall{ID, nSlot, nMessageId, std::move(payload)});
}

template <i32... IDS>
void RegisterAll(CNetwork& network, std::integer_sequence<i32, IDS...>)
{
    (network.RegisterHandler(FIRST_HANDLER_ID + IDS, RecordCall<FIRST_HANDLER_ID + IDS>), ...);
}
} // namespace

std::vector<HandlerCall>& RecordedCalls()
{
    // Lives as long as the process, so calls pile up across tests until cleared.
    static std::vector<HandlerCall> s_calls;
    return s_calls;
}

void RegisterRecorders(CNetwork& network)
{
    RegisterAll(network, std::make_integer_sequence<i32, HANDLER_COUNT>{});
}
