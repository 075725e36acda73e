// The core's side of the world's host: the server object's messages and kicks, the plugins' events.
#pragma once

#include "world/WorldHost.h"

class CCore;

/// A member of CCore, handed to its world; forwards to that core and to the plugin manager of the
/// moment (none in tests without one).
class CCoreWorldHost : public IWorldHost
{
public:
    explicit CCoreWorldHost(CCore& core) : m_Core(core) {}

    CConnectionId GetConnectionId(i32 nSlot) const override;
    u32 GetTickCount() const override;
    bool GetDefaultChatFlag() const override;
    void SendJoinAccepted(CPlayer* pPlayer) override;
    void SendWorldState(CPlayer* pPlayer) override;
    void AnnounceConnect(CPlayer* pPlayer) override;
    void AnnounceDisconnect(CPlayer* pPlayer, u8 byReason) override;
    void KickPlayer(i32 nSlot, bool bSilent) override;
    void NotifyPlayerConnect(CPlayer* pPlayer) override;
    void NotifyPlayerDisconnect(CPlayer* pPlayer, u8 byReason) override;
    void NotifyPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName) override;
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override;
    void NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId) override;
    void NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId) override;

private:
    CCore& m_Core;
};
