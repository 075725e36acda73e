/*
 * Runs the game clock from the host's millisecond tick and keeps players' copies of the world
 * blocks current. Setters change the stored block and broadcast it whole, while Process turns
 * elapsed ticks into game minutes and repeats the time and tick at intervals. The constructor
 * starts everything from tick 0, so Reset has to follow once the host can answer.
 */
#include "world/WorldClock.h"

#include "messages/WorldMessages.h"
#include "util/Timer.h"
#include "world/WorldHost.h"

#include <cstring>

// The host may still be under construction: the tick is read only from Reset on.
CWorldClock::CWorldClock(IWorldHost* pHost) : m_pHost(pHost)
{
    SetDefaults(0);
}

u32 CWorldClock::GetTick() const
{
    return m_pHost ? m_pHost->GetTickCount() : 0;
}

void CWorldClock::Reset()
{
    SetDefaults(GetTick());
}

void CWorldClock::SetDefaults(u32 dwNow)
{
    // The clock stands at 12:00 until SetTimeRate gives it a rate other than 0.
    m_WorldTime = WorldTimeData{0, 12, 0, 0};
    m_nTimeRate = 0;
    m_WorldSettings = WorldSettingsData{0x2620, 0.008f, 1.0f, 6.0f, 10000.0f, 0};
    m_FadeSettings = FadeSettingsData{4096, 2048, 2.0f, 3.0f, 0xC8C8C8, 4000, 2000};
    m_dwClockBase = dwNow;
    m_dwLastTimeSend = 0;
    m_dwLastTickSend = dwNow;
    m_dwServerTick = dwNow;
}

void CWorldClock::SetOptionFlag(u32 dwBit, bool bOn)
{
    // Pass a single bit: GetOptionFlag is true when any bit of the mask is set, so a mask partly
    // on would return here with the rest unset.
    if (GetOptionFlag(dwBit) == bOn)
        return;
    if (bOn)
        m_WorldSettings.dwOptionFlags |= dwBit;
    else
        m_WorldSettings.dwOptionFlags &= ~dwBit;
    SendWorldSettings(SEND_TO_ALL);
}

void CWorldClock::SetWorldFloatSetting1(f32 fValue) { m_WorldSettings.fSetting1 = fValue; SendWorldSettings(SEND_TO_ALL); }
void CWorldClock::SetWorldFloatSetting2(f32 fValue) { m_WorldSettings.fSetting2 = fValue; SendWorldSettings(SEND_TO_ALL); }
void CWorldClock::SetWorldFloatSetting3(f32 fValue) { m_WorldSettings.fSetting3 = fValue; SendWorldSettings(SEND_TO_ALL); }
void CWorldClock::SetWorldFloatSetting4(f32 fValue) { m_WorldSettings.fSetting4 = fValue; SendWorldSettings(SEND_TO_ALL); }
void CWorldClock::SetWorldByteSetting(u8 byValue) { m_WorldSettings.bySetting = byValue; SendWorldSettings(SEND_TO_ALL); }

// Neither the hour nor the minute setter moves m_dwClockBase, so the part of a minute already run
// still counts.
void CWorldClock::SetHour(u8 byHour) { m_WorldTime.byHour = byHour; SendWorldTime(SEND_TO_ALL); }
void CWorldClock::SetMinute(u8 byMinute) { m_WorldTime.byMinute = byMinute; SendWorldTime(SEND_TO_ALL); }
void CWorldClock::SetWorldStateByte(u8 byState) { m_WorldTime.byWorldState = byState; SendWorldTime(SEND_TO_ALL); }

void CWorldClock::SetTimeRate(u32 nRate)
{
    m_nTimeRate = nRate;
    // Without this, time spent stopped or at the old rate would be counted at the new one: 60000
    // ms stopped, then a rate of 1000, would jump an hour.
    m_dwClockBase = GetTick();
    // The clock itself steps by the full m_nTimeRate; a rate of 70000 goes out as 4464.
    m_WorldTime.wTimeRate = (u16)(nRate & 0xFFFF);
    SendWorldTime(SEND_TO_ALL);
}

void CWorldClock::SetFadeSettings(const FadeSettingsData& fade)
{
    memcpy(&m_FadeSettings, &fade, sizeof(m_FadeSettings));
    SendFadeSettings(SEND_TO_ALL);
}

void CWorldClock::Process()
{
    u32 dwNow = GetTick();
    if (m_nTimeRate != 0)
    {
        // Whole minutes since the base; the unsigned difference stays right when the tick wraps.
        // Base 1000, now 3500 and rate 1000 give 2.
        u32 nMinutes = (u32)(dwNow - m_dwClockBase) / m_nTimeRate;
        if (nMinutes != 0)
        {
            // The minute is a byte: only the low 8 bits of a long step count.
            u8 byMinute = (u8)(m_WorldTime.byMinute + nMinutes);
            // Moves by whole minutes only, here to 3000, so the remaining 500 ms count toward the
            // next step.
            m_dwClockBase += nMinutes * m_nTimeRate;
            // 23:59 plus 2 minutes makes byMinute 61: the hour becomes 24 % 24 = 0 and the minute
            // 1.
            m_WorldTime.byHour = (u8)((u8)(m_WorldTime.byHour + byMinute / 60) % 24);
            m_WorldTime.byMinute = byMinute % 60;
            if (IntervalPassed(dwNow, m_dwLastTimeSend, 10000))
                SendWorldTime(SEND_TO_ALL);
        }
    }
    // Must come before the send, which takes this stored value and not a fresh tick.
    m_dwServerTick = dwNow;
    if (IntervalPassed(dwNow, m_dwLastTickSend, 5000))
        SendServerTick(SEND_TO_ALL);
}

// The blocks go out exactly as stored. The broadcasts of the time and the tick stamp their time,
// which paces the clock's own sends.
void CWorldClock::SendWorldSettings(i32 nSlot)
{
    SendRecordMessage(ServerMsg::ID_WORLD_SETTINGS, m_WorldSettings, nSlot);
}

void CWorldClock::SendWorldTime(i32 nSlot)
{
    // A send to one slot leaves the stamp alone, so a joining player does not delay the next
    // broadcast to the others.
    if (nSlot == SEND_TO_ALL)
        m_dwLastTimeSend = GetTick();
    SendRecordMessage(ServerMsg::ID_WORLD_TIME, m_WorldTime, nSlot);
}

void CWorldClock::SendFadeSettings(i32 nSlot)
{
    SendRecordMessage(ServerMsg::ID_FADE_SETTINGS, m_FadeSettings, nSlot);
}

void CWorldClock::SendServerTick(i32 nSlot)
{
    if (nSlot == SEND_TO_ALL)
        m_dwLastTickSend = GetTick();
    SendU32Message(ServerMsg::ID_SERVER_TICK, m_dwServerTick, nSlot);
}
