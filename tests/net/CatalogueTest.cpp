/*
 * Checks the message catalogue against tables and numbers written out by hand, so a changed id,
 * send mode, name or guard makes a test fail. The server direction is compared with three sets,
 * one per reliability, by walking a range of ids wider than the catalogue and requiring membership
 * to agree both ways. The client direction gets the same treatment with its handled ids and guards
 * given as conditions. A new or moved message therefore needs its set or condition changed here,
 * along with the expected counts.
 */
#include "network/MessageCatalogue.h"
#include "network/Network.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The server's send modes as the protocol lists them, written out apart from the catalogue.
const std::set<i32> kUnreliable = {147, 148, 149, 150, 151, 198};
const std::set<i32> kReliable = {154, 158, 159, 160, 161, 162, 163, 164, 165, 170, 171, 172, 173, 174, 176, 177,
                                 178, 184, 185, 186, 187, 188, 189, 191, 197, 201, 202, 203, 204, 205, 206, 207,
                                 221, 222, 224, 227, 250};
const std::set<i32> kReliableOrdered = {152, 153, 155, 156, 157, 166, 167, 168, 169, 175, 179, 180, 181, 182, 183,
                                        190, 192, 193, 194, 195, 196, 199, 200, 208, 209, 210, 211, 212, 213, 214,
                                        215, 216, 217, 218, 219, 220, 223, 225, 226, 228, 229, 230, 231, 233, 234,
                                        235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249,
                                        251};
} // namespace

TEST(Catalogue, SendModeOfEveryServerMessage)
{
    // The sizes are 6, 37 and 61. An id listed in two sets would still count twice here, but only
    // once in nCount below, so the two checks together prove the sets disjoint.
    EXPECT_EQ(kUnreliable.size() + kReliable.size() + kReliableOrdered.size(), 104u);
    EXPECT_EQ(SERVER_MESSAGE_COUNT, 104u);
    int nCount = 0;
    for (i32 nId = 0; nId < 400; ++nId)
    {
        bool bListed = kUnreliable.count(nId) || kReliable.count(nId) || kReliableOrdered.count(nId);
        // Both directions are tested: a listed id the catalogue lacks fails, and so does a
        // catalogue id that is in no set.
        ASSERT_EQ(IsServerMessage(nId), bListed) << nId;
        if (!bListed)
            continue;
        ++nCount;
        SendMode mode = GetSendMode(static_cast<ServerMsg>(nId));
        // Falling through to RELIABLE_ORDERED is sound because unlisted ids have already been
        // skipped.
        PacketReliability eExpected = kUnreliable.count(nId) ? UNRELIABLE
                                      : kReliable.count(nId) ? RELIABLE
                                                             : RELIABLE_ORDERED;
        // Two ids leave the common high priority: 179, the kick notice, goes out at once, and 251
        // goes last.
        PacketPriority ePriority = nId == 179 ? IMMEDIATE_PRIORITY : nId == 251 ? LOW_PRIORITY : HIGH_PRIORITY;
        EXPECT_EQ(mode.eReliability, eExpected) << nId << " " << GetServerMessageName(nId);
        EXPECT_EQ(mode.ePriority, ePriority) << nId;
        EXPECT_EQ(mode.byChannel, 0) << nId;
    }
    EXPECT_EQ(nCount, 104);
    EXPECT_FALSE(IsServerMessage(232));
}

TEST(Catalogue, ServerIdsAreOneByteGameIds)
{
    for (i32 nId = 0; nId < 256; ++nId)
    {
        if (!IsServerMessage(nId))
            continue;
        EXPECT_GE(nId, 147);
        EXPECT_LE(nId, 251);
        // The encoder must hand these ids back unchanged, with no extra marking for a larger id.
        EXPECT_EQ(CNetwork::EncodeMessageId(nId), (u32)nId);
    }
}

// One number can mean different messages depending on who sends it, so a name lookup must use the
// table for the right direction.
TEST(Catalogue, NamesAndDirectionsAreSeparate)
{
    EXPECT_STREQ(GetServerMessageName(152), "ID_PLAYER_JOINED");
    EXPECT_STREQ(GetClientMessageName(152), "ID_JOIN_REQUEST");
    EXPECT_STREQ(GetServerMessageName(176), "ID_JOIN_REJECTED");
    EXPECT_STREQ(GetClientMessageName(176), "ID_WEAPON_REMOVED");
    EXPECT_EQ(static_cast<i32>(ServerMsg::ID_KICK_NOTICE), 179);
    EXPECT_EQ(static_cast<i32>(ClientMsg::ID_CLIENT_DATA), 188);
    // Ids outside the catalogue, negative ones included, give a null name, which callers must
    // expect before printing it.
    EXPECT_EQ(GetServerMessageName(300), nullptr);
    EXPECT_EQ(GetServerMessageName(-1), nullptr);
}

TEST(Catalogue, ClientMessagesAndGuards)
{
    for (i32 nId = 0; nId <= LAST_HANDLER_ID; ++nId)
    {
        // The handled ids are 147 to 186 and 188; 187 is a gap, so a plain range test would be
        // wrong.
        bool bHandled = (nId >= 147 && nId <= 186) || nId == 188;
        ASSERT_EQ(IsClientMessage(nId), bHandled) << nId;
        if (!bHandled)
            continue;
        // The join request, 152, is the one message expected from a client still connecting; 185
        // has no guard, and the other handled ids need a joined player.
        MessageGuard eGuard = nId == 152 ? GUARD_CONNECTING : nId == 185 ? GUARD_NONE : GUARD_JOINED;
        EXPECT_EQ(GetClientMessageGuard(nId), eGuard) << nId;
    }
}

TEST(Catalogue, ProtocolConstants)
{
    EXPECT_EQ(JOIN_IDENTIFYING_CODE, 0x44525558u);
    EXPECT_EQ(PROTOCOL_VERSION, 67000u);
    EXPECT_EQ(HANDLER_COUNT, 200);
    // The two connection events sit just below 147, the first game id, and the file push event
    // lies above the one-byte range, so none collides with a game message.
    EXPECT_EQ(ID_NET_DISCONNECTED, 145);
    EXPECT_EQ(ID_NET_CONNECTED, 146);
    EXPECT_EQ(ID_NET_FILE_PUSHES_COMPLETE, 256);
}
