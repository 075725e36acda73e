#include "messages/ServerMessages.h"

#include "math/WireBlock.h"
#include "messages/NameTables.h"
#include "network/MessageWriter.h"
#include "util/Log.h"

namespace
{
constexpr u32 MAX_BLOCK_SIZE = 64;
} // namespace

void SendBlockMessage(ServerMsg eId, const void* pRecord, u32 nSize, i32 nSlot)
{
    u8 abyBlock[MAX_BLOCK_SIZE];
    if (!pRecord || nSize > sizeof(abyBlock))
        return;
    ReverseBlock(abyBlock, static_cast<const u8*>(pRecord), nSize);
    CMessageWriter message(eId);
    message.WriteBytes(abyBlock, nSize);
    message.Send(nSlot);
}

void SendU32Message(ServerMsg eId, u32 dwValue, i32 nSlot)
{
    CMessageWriter message(eId);
    message.Stream().Write(dwValue);
    message.Send(nSlot);
}

void SendShortTextMessage(ServerMsg eId, const char* szText, i32 nSlot)
{
    CMessageWriter message(eId);
    message.WriteShortText(szText);
    message.Send(nSlot);
}

void SendValueTextMessage(ServerMsg eId, u32 dwValue, const char* szText, i32 nSlot)
{
    CMessageWriter message(eId);
    message.Stream().Write(dwValue);
    message.WriteLongText(szText, MAX_MESSAGE_TEXT_LENGTH);
    message.Send(nSlot);
}

bool SendDataMessage(ServerMsg eId, const void* pData, u32 nSize, i32 nSlot)
{
    CMessageWriter message(eId);
    if (!message.WriteSizedBlock(pData, nSize, MAX_SERVER_DATA_SIZE))
        return false;
    message.Send(nSlot);
    return true;
}

void SendExplosionMessage(const ExplosionMessage& explosion, i32 nSlot)
{
    CMessageWriter message(ServerMsg::ID_EXPLOSION);
    RakNet::BitStream& stream = message.Stream();
    stream.Write(explosion.byType);
    stream.Write(explosion.fX);
    stream.Write(explosion.fY);
    stream.Write(explosion.fZ);
    stream.Write(explosion.nResponsibleKey);
    stream.Write(explosion.byFlag);
    stream.Write(explosion.wVehicleId);
    message.Send(nSlot);
}

void SendSoundMessage(u16 wSound, f32 fX, f32 fY, f32 fZ, i32 nSlot)
{
    CMessageWriter message(ServerMsg::ID_PLAY_SOUND);
    RakNet::BitStream& stream = message.Stream();
    stream.Write(wSound);
    stream.Write(fX);
    stream.Write(fY);
    stream.Write(fZ);
    message.Send(nSlot);
}

const char* GetDisconnectSuffix(u8 byReason)
{
    static const char* const s_szSuffixes[] = {" (timeout)", "", " (kicked)", " (crashed)", " (probable cheating)"};
    return byReason < sizeof(s_szSuffixes) / sizeof(s_szSuffixes[0]) ? s_szSuffixes[byReason] : "";
}

namespace
{
/// The wording of a death without a killer: the text after the victim's name.
const char* GetLoneDeathText(i32 nReason, i32 nBodyPart)
{
    switch (nReason)
    {
    case 43: case 50: return "drowned";
    case 70: return "committed suicide";
    case 41: case 51: return "exploded";
    case 39: return nBodyPart == 7 ? "died in a car crash" : "fell to death";
    case 40: case 44: return "fell to death";
    case 31: return "burned to death";
    case 14: return "choked to death";
    default: return "died for some reason";
    }
}
} // namespace

void FormatDeathNotice(char* szBuffer, u32 nSize, const DeathNoticePlayer& victim, const DeathNoticePlayer* pKiller,
                       i32 nReason, i32 nBodyPart)
{
    if (!pKiller)
    {
        SafeSnprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] %s. <*", victim.dwColour, victim.szName,
                     GetLoneDeathText(nReason, nBodyPart));
        return;
    }
    const char* szWeapon = GetWeaponName((u32)nReason);
    if (DeathReasonHasBodyPart(nReason))
        SafeSnprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s %s. <*", pKiller->dwColour,
                     pKiller->szName, victim.dwColour, victim.szName, szWeapon, GetBodyPartName(nBodyPart));
    else
        SafeSnprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s. <*", pKiller->dwColour,
                     pKiller->szName, victim.dwColour, victim.szName, szWeapon);
}
