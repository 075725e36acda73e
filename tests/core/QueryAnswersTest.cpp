// The query answers the server publishes follow every change to what they show: the settings,
// players arriving and leaving, and renames.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/QueryResponder.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Decode fills this from the answer bytes and Expected fills it from the server's getters, so a
// single equality compares everything the two answers show.
struct SShown
{
    std::string strVersion;
    // The counts start at -1, which neither the decoded bytes nor Expected can produce, so a
    // Decode that returns early on a short answer can't compare equal by accident.
    int nPassworded = -1;
    int nPlayers = -1;
    int nMaxPlayers = -1;
    std::string strServerName, strGameMode, strMapName;
    std::vector<std::string> names; // the 'c' answer, in its order

    bool operator==(const SShown& o) const
    {
        return strVersion == o.strVersion && nPassworded == o.nPassworded && nPlayers == o.nPlayers &&
               nMaxPlayers == o.nMaxPlayers && strServerName == o.strServerName && strGameMode == o.strGameMode &&
               strMapName == o.strMapName && names == o.names;
    }
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator. It has to stay in the
// namespace of SShown to be found.
std::ostream& operator<<(std::ostream& os, const SShown& s)
{
    os << s.strVersion << "|" << s.nPassworded << "|" << s.nPlayers << "/" << s.nMaxPlayers << "|" << s.strServerName
       << "|" << s.strGameMode << "|" << s.strMapName << "|";
    for (const std::string& strName : s.names)
        os << strName << ",";
    return os;
}

std::vector<u8> Ask(u8 byOpcode)
{
    // Four letters, four address bytes, two port bytes and the opcode make an 11-byte head, which
    // is why Decode starts reading fields at byte 11.
    const u8 abyRequest[QUERY_HEAD_SIZE] = {'D', 'R', 'U', 'X', 127, 0, 0, 1, 0x1F, 0x90, byOpcode};
    // BuildReply writes through a plain pointer, so the buffer has its full size beforehand. It is
    // then cut to the returned length, which lets Decode treat size() as the length of the answer.
    std::vector<u8> reply(QUERY_CLIENTS_MAX);
    reply.resize(g_QueryResponder.BuildReply(abyRequest, sizeof(abyRequest), reply.data()));
    return reply;
}

u32 ReadU32(const std::vector<u8>& bytes, size_t nAt)
{
    // The lowest byte comes first: 2, 1, 0, 0 gives 2 + 256 = 258. There is no bounds check here,
    // so the caller makes sure that four bytes remain.
    return (u32)bytes[nAt] | (u32)bytes[nAt + 1] << 8 | (u32)bytes[nAt + 2] << 16 | (u32)bytes[nAt + 3] << 24;
}

// Reads a u32 length and that many bytes; false when they run past the answer.
bool ReadText32(const std::vector<u8>& bytes, size_t& nAt, std::string& strOut)
{
    // On success nAt ends just behind the text, so calls can be chained. A failure at the second
    // check leaves it already moved past the length.
    if (nAt + 4 > bytes.size())
        return false;
    u32 nLength = ReadU32(bytes, nAt);
    nAt += 4;
    if (nAt + nLength > bytes.size())
        return false;
    strOut.assign(bytes.begin() + (long)nAt, bytes.begin() + (long)(nAt + nLength));
    nAt += nLength;
    return true;
}

// What a browser reads from the 'i' and 'c' answers.
SShown Decode()
{
    SShown shown;
    std::vector<u8> info = Ask('i');
    // The fixed fields end at byte 28 and three u32 lengths follow, so an answer with three empty
    // texts has 28 + 12 = 40 bytes.
    EXPECT_GE(info.size(), 40u);
    // EXPECT_GE records a failure but carries on, so this return is what keeps the indexing below
    // inside the answer.
    if (info.size() < 40)
        return shown;
    shown.strVersion = std::string(reinterpret_cast<const char*>(&info[11]));
    shown.nPassworded = info[23];
    // Two bytes, low one first: 44 and 1 mean 44 + 256 = 300 players.
    shown.nPlayers = info[24] | info[25] << 8;
    shown.nMaxPlayers = info[26] | info[27] << 8;
    size_t nAt = 28;
    // The && runs left to right, and each text starts where the one before it ended. Afterwards
    // nAt must equal the size, so stray bytes at the end fail the test too.
    EXPECT_TRUE(ReadText32(info, nAt, shown.strServerName) && ReadText32(info, nAt, shown.strGameMode) &&
                ReadText32(info, nAt, shown.strMapName));
    EXPECT_EQ(nAt, info.size());

    std::vector<u8> clients = Ask('c');
    // The 11-byte head and a two-byte player count come before the first name.
    EXPECT_GE(clients.size(), 13u);
    if (clients.size() < 13)
        return shown;
    EXPECT_EQ(clients[11] | clients[12] << 8, shown.nPlayers);
    for (size_t i = 13; i < clients.size();)
    {
        // A one-byte length precedes each name. With "Bravo" first, byte 13 holds 5, the text
        // fills bytes 14 to 18 and the next length is at 19.
        size_t nLength = clients[i];
        EXPECT_LE(i + 1 + nLength, clients.size());
        shown.names.emplace_back(clients.begin() + (long)i + 1, clients.begin() + (long)(i + 1 + nLength));
        i += 1 + nLength;
    }
    return shown;
}

// What the answers must show: the server's state read through its own getters.
SShown Expected(const CCore& core)
{
    SShown shown;
    shown.strVersion = core.GetVersion();
    shown.nPassworded = core.IsPassworded() ? 1 : 0;
    shown.nMaxPlayers = core.GetMaxPlayers();
    shown.strServerName = core.GetServerNameStr();
    shown.strGameMode = core.GetGameModeStr();
    shown.strMapName = core.GetMapNameStr();
    shown.nPlayers = 0;
    // Slots are walked upwards and the names are compared in order, so the 'c' answer has to list
    // players by slot and not by the time they joined.
    for (u32 i = 0; i < (u32)PLAYER_POOL_SLOTS; ++i)
    {
        if (const CPlayer* pPlayer = core.GetPlayerPool()->Get(i))
        {
            ++shown.nPlayers;
            shown.names.push_back(pPlayer->GetName());
        }
    }
    return shown;
}

class QueryAnswers : public testing::Test
{
protected:
    void SetUp() override
    {
        g_pCore = &m_Core;
        m_Core.CreatePlayerPool();
    }
    void TearDown() override
    {
        // The players are deleted while g_pCore still points at the server object that owns the
        // pool.
        m_Core.GetPlayerPool()->DeleteAll();
        g_pCore = nullptr;
    }

    bool Join(u32 nSlot, const char* szName)
    {
        char szCopy[32];
        // strncpy writes no terminator when the name has 31 characters or more, so the last byte
        // is set by hand and longer names are cut to 31.
        strncpy(szCopy, szName, sizeof(szCopy) - 1);
        szCopy[sizeof(szCopy) - 1] = '\0';
        return m_Core.GetPlayerPool()->Create(nSlot, szCopy, "id", "id2");
    }

    CCore m_Core{CCore::DefaultsOnly{}};
};

TEST_F(QueryAnswers, FollowEveryChangeOfWhatTheyShow)
{
    char szMaxLine[] = "maxplayers 7";
    char szNameLine[] = "servername From the file";
    // The steps share one server object and build on each other, so their order matters. The
    // rename needs "Alpha" in slot 5, "Echo" needs that slot freed, and the refused join needs
    // "Echo" present, from which it differs only in case.
    const struct
    {
        const char* szName;
        std::function<void()> fnChange;
    } steps[] = {
        {"defaults", [] {}},
        {"server name", [this] { m_Core.SetServerName("Renamed"); }},
        {"password", [this] { m_Core.SetPassword("secret"); }},
        {"game mode", [this] { m_Core.SetGameModeText("Race"); }},
        {"map", [this] { m_Core.SetMapName("Elsewhere"); }},
        {"version", [this] { m_Core.SetVersion("05rel001"); }},
        {"player limit", [this] { m_Core.SetMaxPlayers(12); }},
        {"player limit from a line", [&] { m_Core.ParseConfigLine(szMaxLine); }},
        {"server name from a line", [&] { m_Core.ParseConfigLine(szNameLine); }},
        {"password cleared", [this] { m_Core.SetPassword(""); }},
        {"first player", [this] { EXPECT_TRUE(Join(5, "Alpha")); }},
        {"players below and above", [this] {
             // Slots 0 and 99 lie on either side of slot 5, so the names must now read Bravo,
             // Alpha, Charlie although Alpha joined first.
             EXPECT_TRUE(Join(0, "Bravo"));
             EXPECT_TRUE(Join(99, "Charlie"));
         }},
        {"rename", [this] { EXPECT_TRUE(m_Core.GetPlayerPool()->Get(5)->SetName("Delta")); }},
        {"rename to the same length", [this] {
             // Neither the player count nor the length of the answer changes here, only one
             // letter, so a publication that compared just those would keep the old name.
             EXPECT_TRUE(m_Core.GetPlayerPool()->Get(0)->SetName("Bravx"));
         }},
        {"one leaves", [this] { EXPECT_TRUE(m_Core.GetPlayerPool()->Delete(5, 0)); }},
        {"another takes its slot", [this] { EXPECT_TRUE(Join(5, "Echo")); }},
        {"a refused join", [this] { EXPECT_FALSE(Join(6, "echo")); }},
        {"all leave", [this] { m_Core.GetPlayerPool()->DeleteAll(); }},
    };
    for (const auto& step : steps)
    {
        // Adds the step's name to the failures below, which would otherwise all point at the same
        // two lines.
        SCOPED_TRACE(step.szName);
        step.fnChange();
        m_Core.PublishQuerySnapshot();
        EXPECT_EQ(Decode(), Expected(m_Core));
        // An unchanged frame keeps what is shown.
        m_Core.PublishQuerySnapshot();
        EXPECT_EQ(Decode(), Expected(m_Core));
    }
}

TEST_F(QueryAnswers, ANewServerObjectPublishesItsOwnState)
{
    m_Core.SetServerName("First");
    m_Core.PublishQuerySnapshot();
    EXPECT_EQ(Decode().strServerName, "First");
    // Another server object starts with the same counts, yet its first publication is its own.
    CCore other{CCore::DefaultsOnly{}};
    // Decode asks the global g_QueryResponder, which still holds what m_Core published. If the
    // second object's state were taken for unchanged, the answer would stay "First".
    other.SetServerName("Second");
    other.PublishQuerySnapshot();
    EXPECT_EQ(Decode().strServerName, "Second");
}
} // namespace
