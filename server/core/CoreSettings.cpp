// CCore's settings: text and number accessors, spawn classes, options and the world clamp.
#include "Core.h"

#include "core/Globals.h"
#include "network/Network.h"
#include "util/Log.h"

#include <cstring>

// Holds the accessors through which server settings are read and changed. Text getters share one
// copy helper that refuses a null or zero-sized buffer, and text setters pass back whether the
// text fitted. Server name, password and player limit are also handed on, to the players or the
// network, after the stored value is final. Player classes fill an array from the front, and
// numbered options map to flag bits or to single members.
static bool CopyOut(char* szBuffer, u32 nSize, const char* szText)
{
    if (!szBuffer || nSize == 0)
        return false;
    return SafeStrCopyFits(szBuffer, szText, nSize);
}

bool CCore::GetServerName(char* szBuffer, u32 nSize) const { return CopyOut(szBuffer, nSize, m_szServerName); }
bool CCore::GetMapName(char* szBuffer, u32 nSize) const { return CopyOut(szBuffer, nSize, m_szMapName); }
bool CCore::GetGameModeText(char* szBuffer, u32 nSize) const { return CopyOut(szBuffer, nSize, m_szGameModeText); }
bool CCore::GetPassword(char* szBuffer, u32 nSize) const { return CopyOut(szBuffer, nSize, m_szPassword); }
bool CCore::GetAdminPassword(char* szBuffer, u32 nSize) const { return CopyOut(szBuffer, nSize, m_szAdminPassword); }

void CCore::GetBindHost(char* szBuffer, u32 nSize) const
{
    // The result is dropped, so a caller is not told about an unusable buffer.
    CopyOut(szBuffer, nSize, m_szBindHost);
}

bool CCore::SetServerName(const char* szName)
{
    NoteQueryChange();
    bool bFitted = SafeStrCopyFits(m_szServerName, szName, sizeof(m_szServerName));
    // The copy has just overwritten any earlier suffix, so it is joined again, and before sending,
    // so that players receive the full name. The returned value speaks only of szName, not of the
    // suffix.
    ApplyAppendName();
    SendServerName();
    return bFitted;
}

bool CCore::SetPassword(const char* szPassword)
{
    NoteQueryChange();
    bool bFitted = SafeStrCopyFits(m_szPassword, szPassword, sizeof(m_szPassword));
    // The network gets the stored copy rather than the argument, so both hold the same text even
    // when it was cut.
    if (g_pNetwork)
        g_pNetwork->SetPassword(m_szPassword);
    return bFitted;
}

bool CCore::SetGameModeText(const char* szText)
{
    NoteQueryChange();
    return SafeStrCopyFits(m_szGameModeText, szText, sizeof(m_szGameModeText));
}

bool CCore::SetMapName(const char* szName)
{
    NoteQueryChange();
    return SafeStrCopyFits(m_szMapName, szName, sizeof(m_szMapName));
}

bool CCore::SetAdminPassword(const char* szPassword)
{
    return SafeStrCopyFits(m_szAdminPassword, szPassword, sizeof(m_szAdminPassword));
}

bool CCore::SetVersion(const char* szVersion)
{
    NoteQueryChange();
    return SafeStrCopyFits(m_szVersion, szVersion, sizeof(m_szVersion));
}

void CCore::SetMaxPlayers(i32 nMaxPlayers)
{
    NoteQueryChange();
    // With a cap of 50, a request for 0 becomes 1 and one for 200 becomes 50. The network is given
    // the clamped number, not the requested one.
    if (nMaxPlayers < 1)
        nMaxPlayers = 1;
    if (nMaxPlayers > m_nMaxPlayersCap)
        nMaxPlayers = m_nMaxPlayersCap;
    m_nMaxPlayers = nMaxPlayers;
    if (g_pNetwork)
        g_pNetwork->SetMaxConnections(nMaxPlayers);
}

void CCore::SetWorldBounds(f32 fMaxX, f32 fMinX, f32 fMaxY, f32 fMinY)
{
    // The order is maximum before minimum, X before Y. The join message passes this array on as it
    // is, so the order must hold.
    m_fWorldBounds[0] = fMaxX;
    m_fWorldBounds[1] = fMinX;
    m_fWorldBounds[2] = fMaxY;
    m_fWorldBounds[3] = fMinY;
}

void CCore::SetSpawnPlayerPosition(f32 x, f32 y, f32 z)
{
    m_vecSpawnPlayerPos = CVector(x, y, z);
    ClampToWorld(m_vecSpawnPlayerPos);
}

void CCore::SetSpawnCameraPosition(f32 x, f32 y, f32 z)
{
    m_vecSpawnCameraPos = CVector(x, y, z);
    ClampToWorld(m_vecSpawnCameraPos);
}

void CCore::SetSpawnCameraLookAt(f32 x, f32 y, f32 z)
{
    m_vecSpawnCameraLookAt = CVector(x, y, z);
    ClampToWorld(m_vecSpawnCameraLookAt);
}

i32 CCore::AddPlayerClass(const CPlayerClass& playerClass)
{
    if (m_nPlayerClassCount >= MAX_PLAYER_CLASSES)
        return -1;
    // Classes lie without gaps, so the old count is the new class's index: the first gets 0. A
    // full array gives -1 and stays unchanged.
    m_PlayerClasses[m_nPlayerClassCount] = playerClass;
    return m_nPlayerClassCount++;
}

CPlayerClass* CCore::GetPlayerClass(i32 nIndex)
{
    if (nIndex < 0 || nIndex >= m_nPlayerClassCount)
        return nullptr;
    // Points into the array itself, so a caller's change alters the stored class.
    return &m_PlayerClasses[nIndex];
}

bool CCore::GetOption(i32 nOption, bool* pbOn) const
{
    switch (nOption)
    {
// The included list expands to one case for each OPTION_BIT entry. Its numbers must stay clear of
// 15 to 18 below, as a repeated case does not compile. An unknown number returns false and leaves
// *pbOn untouched.
#define OPTION_BIT(n, bit) case n: *pbOn = GetOptionFlag(bit); return true;
#include "core/ServerOptions.h"
#undef OPTION_BIT
    case 15: *pbOn = m_bJoinMessages != 0; return true;
    case 16: *pbOn = m_bDeathMessages != 0; return true;
    case 17: *pbOn = m_bDefaultChatFlag != 0; return true;
    case 18: *pbOn = m_bUseClasses != 0; return true;
    default: return false;
    }
}

bool CCore::SetOption(i32 nOption, bool bOn)
{
    switch (nOption)
    {
// The same list is expanded with a setting body, so reading and writing agree on the numbers. The
// cases written by hand must be kept in step with GetOption.
#define OPTION_BIT(n, bit) case n: SetOptionFlag(bit, bOn); return true;
#include "core/ServerOptions.h"
#undef OPTION_BIT
    case 15: SetJoinMessages(bOn); return true;
    case 16: SetDeathMessages(bOn); return true;
    case 17: SetDefaultChatFlag(bOn); return true;
    case 18: SetUseClasses(bOn); return true;
    default: return false;
    }
}

void CCore::ClampToWorld(CVector& vec)
{
    ClampToWorldBox(vec);
}
