// The texts of the server's notices: disconnect suffixes and death notices.
#pragma once

#include "platform/Types.h"

/// The suffix of a disconnect notice by DisconnectReason: " (timeout)", "", " (kicked)", " (crashed)",
/// " (probable cheating)"; empty for any other reason.
const char* GetDisconnectSuffix(u8 byReason);

/// One player as a death notice names it.
struct DeathNoticePlayer
{
    u32 dwColour;
    const char* szName;
};

/// The death notice into the buffer (cut to fit, always terminated). pKiller null: the death without
/// a killer, worded by the reason.
void FormatDeathNotice(char* szBuffer, u32 nSize, const DeathNoticePlayer& victim, const DeathNoticePlayer* pKiller,
                       i32 nReason, i32 nBodyPart);
