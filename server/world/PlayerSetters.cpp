// The player's setters: what changes a player after its join, and the messages and events it causes.
#include "world/Player.h"

#include "math/WorldBox.h"
#include "messages/PlayerMessages.h"
#include "messages/PlayerSetterMessages.h"
#include "util/StringUtil.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

// Works on a cleaned copy and changes the player only after every test has passed, so a refused
// name leaves the old one in place and sends nothing.
bool CPlayer::SetName(const char* szName)
{
    if (!szName)
        return false;
    // Room for the longest nickname, 23 characters, and its terminator.
    char szNew[NICKNAME_MAX_LENGTH + 1];
    SafeStrCopy(szNew, szName, sizeof(szNew));
    // Cleaning comes first so that the pool compares the final form. The pool's search includes
    // this player, so its present name, in whatever case, counts as taken. A player without a pool
    // skips that test.
    if (!ValidateNickname(szNew) || (m_pPool && !m_pPool->IsNameFree(szNew)))
        return false;
    // The old name is saved before it is overwritten, because the host is told both.
    char szOld[PLAYER_NAME_SIZE];
    SafeStrCopy(szOld, m_szName, sizeof(szOld));
    SafeStrCopy(m_szName, szNew, sizeof(m_szName));
    if (m_pPool)
        m_pPool->NoteNameChange();
    SendPlayerNameMessage(m_dwKey, m_szName, MessageRecipient::All());
    // Comes last, when the name, the pool and the clients already agree, so a plugin reading the
    // name in its callback finds the new one.
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerNameChange(this, szOld, m_szName);
    return true;
}

// Only notes the action; CPlayerPool::Process carries out a pending kick on its next pass.
void CPlayer::SetPendingAction(u8 byAction)
{
    m_byPendingAction = byAction;
}

// Holds one kind at a time. A later call before the frame pass replaces the earlier kind, and
// Process relays just the last one.
void CPlayer::SetPendingRelay(u8 byRelay)
{
    m_byPendingRelay = byRelay;
}

void CPlayer::SetDisconnectReason(u8 byReason)
{
    // Once deletion has begun the reason is fixed, so a second Delete with another reason cannot
    // replace the first.
    if (!IsMarkedForDelete())
        m_byDisconnectReason = byReason;
}

void CPlayer::SetOptionFlag(u16 wMask, bool bOn)
{
    // Setting a flag to the value it already has sends nothing.
    if (GetOptionFlag(wMask) == bOn)
        return;
    if (bOn)
        m_wOptionFlags = (u16)(m_wOptionFlags | wMask);
    else
        m_wOptionFlags = (u16)(m_wOptionFlags & ~wMask);
    // The other players hear of it only when the mask touches a public option.
    SendOptions((wMask & PLAYER_OPTIONS_PUBLIC) != 0);
}

// The player itself gets the full option bits and the flag byte; those that stream it get just
// what SendPublicOptions sends, and only on request.
void CPlayer::SendOptions(bool bAlsoPublic)
{
    SendPlayerOptionsMessage(m_wOptionFlags, m_byFlagByte, MessageRecipient::One(m_bySlot));
    CStreamer* pStreamer = bAlsoPublic ? GetStreamer() : nullptr;
    if (!pStreamer)
        return;
    // The lambda captures nothing and takes the subject as a parameter, as the other streamer
    // callbacks do.
    pStreamer->ForEachPlayerStreamingPlayer(
        this, [](CPlayer* pReceiver, CPlayer* pSubject, void*) { pSubject->SendPublicOptions(pReceiver); }, nullptr);
}

void CPlayer::SetMoney(i32 nMoney, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_nMoney = nMoney;
    if (bNotify)
        SendSetMoneyMessage(m_nMoney, MessageRecipient::One(m_bySlot));
}

void CPlayer::SetScore(i32 nScore, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_nScore = nScore;
    // The score goes to every client, whereas money above goes to its owner alone.
    if (bNotify)
        SendPlayerScoreMessage(m_dwKey, m_nScore, MessageRecipient::All());
}

void CPlayer::SetSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    // Filtered before it is stored, because the on-foot relay passes this speed on to other
    // clients.
    m_vecSpeed = FiniteOrZero(CVector(x, y, z));
    if (bNotify)
        SendVectorMessage(ServerMsg::ID_SET_SPEED, m_vecSpeed, MessageRecipient::One(m_bySlot));
}

// The client adds the same vector to what it has, so 187 carries the addition, not the sum.
void CPlayer::AddSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    CVector vecAdded = FiniteOrZero(CVector(x, y, z));
    CVector vecSum = m_vecSpeed;
    vecSum += vecAdded;
    // Two finite speeds can still add up to infinity, such as 3e38 + 3e38 in a 32-bit float, so
    // the sum is filtered again.
    m_vecSpeed = FiniteOrZero(vecSum);
    if (bNotify)
        SendVectorMessage(ServerMsg::ID_ADD_SPEED, vecAdded, MessageRecipient::One(m_bySlot));
}

void CPlayer::SetStatusByte(u8 byStatus)
{
    if (IsMarkedForDelete())
        return;
    m_byStatusByte = byStatus;
    SendSingleByteMessage(ServerMsg::ID_SET_PLAYER_STATUS_BYTE, m_byStatusByte, MessageRecipient::One(m_bySlot));
}

// The flag byte travels with the option bits.
void CPlayer::SetFlagByte(u8 byFlag)
{
    if (IsMarkedForDelete())
        return;
    m_byFlagByte = byFlag;
    // False keeps this between server and owner: players that stream this one are sent nothing.
    SendOptions(false);
}

// Each named option is one bit of PLAYER_OPTION_BITS; setting one acts also while marked.
#define PLAYER_NAMED_OPTION(N)                                                                                  \
    bool CPlayer::GetOption##N() const { return GetOptionFlag(PLAYER_OPTION_BITS[N]); }                         \
    void CPlayer::SetOption##N(bool bOn) { SetOptionFlag(PLAYER_OPTION_BITS[N], bOn); }
// Expands to GetOption0 and SetOption0, which use entry 0 of the bit table. The setter goes
// through SetOptionFlag, so it sends only on a change.
PLAYER_NAMED_OPTION(0)
PLAYER_NAMED_OPTION(1)
PLAYER_NAMED_OPTION(2)
PLAYER_NAMED_OPTION(3)
PLAYER_NAMED_OPTION(4)
PLAYER_NAMED_OPTION(5)
PLAYER_NAMED_OPTION(6)
PLAYER_NAMED_OPTION(7)
#undef PLAYER_NAMED_OPTION

IStreamedVehicle* CPlayer::GetStandingOnVehicle() const
{
    // Looked up from the current surf id at each call; the player keeps no pointer to the surface
    // here.
    return FindSurface(m_wSurfId).pVehicle;
}

IStreamedObject* CPlayer::GetStandingOnObject() const
{
    return FindSurface(m_wSurfId).pObject;
}
