// CWorldClock: the game clock and the three world blocks (settings, time, fade), stored exactly as
// they are sent, with the periodic time and tick messages.
#pragma once

#include "platform/Types.h"
#include "world/WorldData.h"

class IWorldHost;

/// Main thread only. Owned by the world; reads the frame tick from the world's host (0 without one).
/// Every setter sends its block to all players at once.
class CWorldClock
{
public:
    explicit CWorldClock(IWorldHost* pHost);

    /// The blocks' defaults, the clock started at the current tick.
    void Reset();

    const WorldSettingsData& GetWorldSettings() const { return m_WorldSettings; }
    const WorldTimeData& GetWorldTime() const { return m_WorldTime; }
    const FadeSettingsData& GetFadeSettings() const { return m_FadeSettings; }

    bool GetOptionFlag(u32 dwBit) const { return (m_WorldSettings.dwOptionFlags & dwBit) != 0; }
    void SetOptionFlag(u32 dwBit, bool bOn);
    void SetWorldFloatSetting1(f32 fValue);
    void SetWorldFloatSetting2(f32 fValue);
    void SetWorldFloatSetting3(f32 fValue);
    void SetWorldFloatSetting4(f32 fValue);
    void SetWorldByteSetting(u8 byValue);
    void SetHour(u8 byHour);
    void SetMinute(u8 byMinute);
    void SetWorldStateByte(u8 byState);
    u32 GetTimeRate() const { return m_nTimeRate; }
    /// Milliseconds per game minute (0 stops the clock); the clock restarts from the current tick.
    void SetTimeRate(u32 nRate);
    void SetFadeSettings(const FadeSettingsData& fade);
    u32 GetServerTick() const { return m_dwServerTick; }
    u32 GetLastTimeSend() const { return m_dwLastTimeSend; }
    u32 GetLastTickSend() const { return m_dwLastTickSend; }

    /// One step of the game clock and the periodic time and tick messages (once a frame).
    void Process();

    // The blocks to one slot, or to every player with SEND_TO_ALL (which stamps the time and tick sends).
    void SendWorldSettings(i32 nSlot);
    void SendWorldTime(i32 nSlot);
    void SendFadeSettings(i32 nSlot);
    void SendServerTick(i32 nSlot);

private:
    u32 GetTick() const;
    void SetDefaults(u32 dwNow);

    IWorldHost* m_pHost;
    WorldSettingsData m_WorldSettings;
    WorldTimeData m_WorldTime;
    FadeSettingsData m_FadeSettings;
    u32 m_nTimeRate;
    u32 m_dwClockBase;
    u32 m_dwLastTimeSend;
    u32 m_dwLastTickSend;
    u32 m_dwServerTick;
};
