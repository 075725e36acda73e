// CCore's world blocks and the game clock.
#include "Core.h"

#include "messages/ServerMessages.h"
#include "core/Timer.h"

#include <cstring>

void CCore::SetWorldFloatSetting1(f32 fValue) { m_WorldSettings.fSetting1 = fValue; SendWorldSettings(nullptr); }
void CCore::SetWorldFloatSetting2(f32 fValue) { m_WorldSettings.fSetting2 = fValue; SendWorldSettings(nullptr); }
void CCore::SetWorldFloatSetting3(f32 fValue) { m_WorldSettings.fSetting3 = fValue; SendWorldSettings(nullptr); }
void CCore::SetWorldFloatSetting4(f32 fValue) { m_WorldSettings.fSetting4 = fValue; SendWorldSettings(nullptr); }
void CCore::SetWorldByteSetting(u8 byValue) { m_WorldSettings.bySetting = byValue; SendWorldSettings(nullptr); }

void CCore::SetHour(u8 byHour) { m_WorldTime.byHour = byHour; SendWorldTime(nullptr); }
void CCore::SetMinute(u8 byMinute) { m_WorldTime.byMinute = byMinute; SendWorldTime(nullptr); }
void CCore::SetWorldStateByte(u8 byState) { m_WorldTime.byWorldState = byState; SendWorldTime(nullptr); }

void CCore::SetTimeRate(u32 nRate)
{
    m_nTimeRate = nRate;
    m_dwClockBase = m_dwTickCount;
    m_WorldTime.wTimeRate = (u16)(nRate & 0xFFFF);
    SendWorldTime(nullptr);
}

void CCore::GetFadeSettings(FadeSettingsData* pOut) const
{
    if (pOut)
        memcpy(pOut, &m_FadeSettings, sizeof(m_FadeSettings));
}

void CCore::SetFadeSettings(const FadeSettingsData& fade)
{
    memcpy(&m_FadeSettings, &fade, sizeof(m_FadeSettings));
    SendFadeSettings(nullptr);
}

void CCore::ProcessClock()
{
    if (m_nTimeRate != 0)
    {
        u32 nMinutes = (u32)(m_dwTickCount - m_dwClockBase) / m_nTimeRate;
        if (nMinutes != 0)
        {
            // The minute is a byte: only the low 8 bits of a long step count.
            u8 byMinute = (u8)(m_WorldTime.byMinute + nMinutes);
            m_dwClockBase += nMinutes * m_nTimeRate;
            m_WorldTime.byHour = (u8)((u8)(m_WorldTime.byHour + byMinute / 60) % 24);
            m_WorldTime.byMinute = byMinute % 60;
            if (IntervalPassed(m_dwTickCount, m_dwLastTimeSend, 10000))
                SendWorldTime(nullptr);
        }
    }
    m_dwServerTick = m_dwTickCount;
    if (IntervalPassed(m_dwTickCount, m_dwLastTickSend, 5000))
        SendServerTick(nullptr);
}

// The blocks go out exactly as stored. The broadcasts of the time and the tick stamp their time,
// which paces the clock's own sends.
void CCore::SendWorldSettings(CPlayer* pPlayer)
{
    SendRecordMessage(ServerMsg::ID_WORLD_SETTINGS, m_WorldSettings, SlotOrAll(pPlayer));
}

void CCore::SendWorldTime(CPlayer* pPlayer)
{
    if (!pPlayer)
        m_dwLastTimeSend = m_dwTickCount;
    SendRecordMessage(ServerMsg::ID_WORLD_TIME, m_WorldTime, SlotOrAll(pPlayer));
}

void CCore::SendFadeSettings(CPlayer* pPlayer)
{
    SendRecordMessage(ServerMsg::ID_FADE_SETTINGS, m_FadeSettings, SlotOrAll(pPlayer));
}

void CCore::SendServerTick(CPlayer* pPlayer)
{
    if (!pPlayer)
        m_dwLastTickSend = m_dwTickCount;
    SendU32Message(ServerMsg::ID_SERVER_TICK, m_dwServerTick, SlotOrAll(pPlayer));
}

void CCore::SendServerName()
{
    SendShortTextMessage(ServerMsg::ID_SERVER_NAME, m_szServerName, SEND_TO_ALL);
}
