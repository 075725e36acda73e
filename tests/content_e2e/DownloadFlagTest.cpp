// The download flag of a player, in process: a started server-mode layer with the server's own
// handlers, a store index over a scratch folder, and test clients joining over loopback.
#include "ContentE2e.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "core/handlers/ConnectionHandlers.h"
#include "core/handlers/ContentHandlers.h"
#include "files/ScratchFolder.h"
#include "messages/PlayerMessages.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"
#include "network/Network.h"
#include "store/ServerFileList.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

const StoreFile HELLO{"a.txt", "hello"};
const StoreFile LEVEL{"maps/level.dat", PatternBytes(5000, 3)};

// Runs the server inside the test process behind the globals g_pCore, g_pNetwork and
// g_pServerFileList, so that a test can read a player's flag directly instead of inferring it from
// messages. A test calls Start with its files before it joins a client, and waits through
// PumpUntil so that the server gets its turn. TearDown takes everything down in the reverse
// direction.
class DownloadFlagTest : public ::testing::Test
{
protected:
    void Start(const std::vector<StoreFile>& files)
    {
        // The files must be on disk before the index over the folder is constructed below.
        for (const StoreFile& file : files)
            m_Store.Write(file.strName, file.strData);
        m_pSavedFileList = g_pServerFileList;
        m_FileList.emplace(m_Store.Path().c_str());
        g_pServerFileList = &*m_FileList;
        g_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore->CreatePlayerPool();
        g_pCore->CreateStreamer();
        m_pServer = std::make_unique<CNetwork>();
        // Port 0 leaves the choice of a free port to the system; the port actually bound is read
        // back on the next line for the clients.
        ASSERT_TRUE(m_pServer->StartServer(10, 0, "", "127.0.0.1"));
        m_wPort = m_pServer->GetPeer()->GetMyBoundAddress().GetPort();
        g_pNetwork = m_pServer.get();
        RegisterConnectionHandlers(m_pServer.get());
    }
    void TearDown() override
    {
        m_Clients.clear();
        delete g_pCore; // the players go before the network
        g_pCore = nullptr;
        g_pNetwork = nullptr;
        m_pServer.reset();
        // The global is put back before the index is destroyed, so it does not point at a dead
        // object in between.
        g_pServerFileList = m_pSavedFileList;
        m_FileList.reset();
    }

    bool PumpUntil(const std::function<bool()>& condition, int nTimeoutMs = 10000)
    {
        return PumpNetworkUntil(*m_pServer, condition, m_Clients, nTimeoutMs);
    }
    void PumpFor(int nMs)
    {
        // The condition never holds, so the pump runs for the whole time. The result, false, says
        // nothing and is dropped.
        PumpUntil([] { return false; }, nMs);
    }

    /// Joins a new client; its player's slot, or -1. The welcome goes to pAccepted.
    i32 JoinClient(const std::string& strName, NetMessage* pAccepted = nullptr)
    {
        // Each client is held by pointer, so the reference taken below stays valid when the vector
        // grows for a later one.
        m_Clients.push_back(std::make_unique<CTestClient>());
        CTestClient& client = *m_Clients.back();
        // The connection is only started here and then awaited by pumping, because the server has
        // to run on this same thread to accept it.
        if (!client.StartConnect(m_wPort) || !PumpUntil([&] { return client.IsConnected(); }))
            return -1;
        JoinFields fields;
        fields.strName = strName;
        client.SendMessage(152, BuildJoinRequest(fields));
        NetMessage accepted;
        // A timeout of 0 only looks for the message; the waiting itself is left to PumpUntil,
        // which keeps the server going.
        if (!PumpUntil([&] { return client.WaitFor(175, 0, &accepted); }))
            return -1;
        if (pAccepted)
            *pAccepted = accepted;
        // The slot is found by the player's name, so the names of clients joined at the same time
        // must differ. The bound matches the 10 given to StartServer.
        for (u32 nSlot = 0; nSlot < 10; ++nSlot)
        {
            CPlayer* pPlayer = Player((i32)nSlot);
            if (pPlayer && strName == pPlayer->GetName())
                return (i32)nSlot;
        }
        return -1;
    }
    CPlayer* Player(i32 nSlot) const { return g_pCore->GetPlayerPool()->Get((u32)nSlot); }
    // Also false for an empty slot: a player who has gone counts as not downloading.
    bool Downloading(i32 nSlot) const { return Player(nSlot) && Player(nSlot)->IsDownloadPending(); }
    // The index is the order of joining within the test, not the player's slot.
    CTestClient& Client(size_t nIndex) { return *m_Clients[nIndex]; }

    CScratchFolder m_Store{"drux-content"};
    // Optional because the index can be built only after Start has written the files.
    std::optional<CServerFileList> m_FileList;
    CServerFileList* m_pSavedFileList = nullptr;
    std::unique_ptr<CNetwork> m_pServer;
    std::vector<std::unique_ptr<CTestClient>> m_Clients;
    u16 m_wPort = 0;
};

TEST_F(DownloadFlagTest, AnEmptyStoreListsNothingAndLeavesTheFlagClear)
{
    Start({});
    NetMessage accepted;
    i32 nSlot = JoinClient("Nothing", &accepted);
    ASSERT_GE(nSlot, 0);
    std::vector<ContentEntry> entries;
    ASSERT_TRUE(ReadJoinContent(accepted.payload, &entries));
    EXPECT_TRUE(entries.empty());
    // With nothing to offer there is nothing to wait for, so the player is not marked as
    // downloading in the first place.
    EXPECT_FALSE(Downloading(nSlot));
}

TEST_F(DownloadFlagTest, EachWayARequestEndsTheDownload)
{
    Start({HELLO, LEVEL});
    struct Case
    {
        const char* szWhat;
        // Byte 0 is the count and bytes 1 and 2 are the set id, high byte first, followed by the
        // digests.
        std::vector<u8> payload; // behind the id
        bool bEnds;
    };
    const Case cases[] = {
        {"a count of zero", BuildFileRequest(4, {}, 0), true},
        {"every digest unknown", BuildFileRequest(4, {UnknownDigest(0xEE), UnknownDigest(0x11)}), true},
        {"known files, once pushed", BuildFileRequest(4, {DigestOf(LEVEL.strData), DigestOf(HELLO.strData)}), true},
        {"a count beyond the digests", BuildFileRequest(4, {DigestOf(HELLO.strData)}, 200), true},
        {"cut before its set id", {1, 0}, false},
    };
    size_t nClient = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // Each case needs a new player, since a flag that has been cleared could not show the next
        // request ending anything. The earlier clients stay connected, which the 10 slots allow
        // for these five cases.
        i32 nSlot = JoinClient(std::string("Case") + std::to_string(nClient));
        ASSERT_GE(nSlot, 0);
        CTestClient& client = Client(nClient++);
        // The store is not empty, so the join alone has set the flag, before any request.
        ASSERT_TRUE(Downloading(nSlot));
        // The set id is known only now, so the 4 the payloads were built with is overwritten. An
        // id of 0x0102 becomes the bytes 1 and 2.
        u16 wSetId = client.SetupFileReceive();
        std::vector<u8> payload = c.payload;
        // The cut payload has only two bytes and goes out as it is, without a complete set id.
        if (payload.size() >= 3)
        {
            payload[1] = (u8)(wSetId >> 8);
            payload[2] = (u8)wSetId;
        }
        client.SendMessage((i32)ClientMsg::ID_FILE_REQUEST, payload);
        if (c.bEnds)
        {
            EXPECT_TRUE(PumpUntil([&] { return !Downloading(nSlot); }));
        }
        else
        {
            // A flag that stays set gives no event to wait for, so the server gets 300 ms in which
            // a wrong end would show.
            PumpFor(300);
            EXPECT_TRUE(Downloading(nSlot));
        }
    }
}

// The end of a transfer is known only by the recipient's address; it ends the download of the
// connection that asked and of nobody who came after it.
TEST_F(DownloadFlagTest, APushFinishedForALeaverLeavesTheNewcomerDownloading)
{
    Start({HELLO});
    i32 nLeaver = JoinClient("Leaver");
    ASSERT_GE(nLeaver, 0);
    // The address must be read while the leaver is still connected, as the library looks it up by
    // the connection's index.
    RakNet::SystemAddress leaver = m_pServer->GetPeer()->GetSystemAddressFromIndex((unsigned)nLeaver);
    Client(0).Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return Player(nLeaver) == nullptr; }));
    i32 nNewcomer = JoinClient("Newcomer");
    ASSERT_GE(nNewcomer, 0);
    ASSERT_TRUE(Downloading(nNewcomer));
    RakNet::SystemAddress newcomer = m_pServer->GetPeer()->GetSystemAddressFromIndex((unsigned)nNewcomer);

    // Queued from a second thread, as a transfer worker would do it. Joining that thread first
    // makes sure the completion is in the queue when Process runs.
    std::thread worker([&] { m_pServer->QueuePushCompletion(leaver); });
    worker.join();
    m_pServer->Process();
    EXPECT_TRUE(Downloading(nNewcomer));

    // The same steps with the newcomer's own address do clear the flag, which shows that the check
    // above did not pass merely because completions go nowhere.
    std::thread own([&] { m_pServer->QueuePushCompletion(newcomer); });
    own.join();
    m_pServer->Process();
    EXPECT_FALSE(Downloading(nNewcomer));
}

// The welcome's list as the store gives it cannot outgrow its one-byte count and lengths; whatever
// the writer is handed, its count is the entries it wrote.
TEST_F(DownloadFlagTest, TheWelcomesListFitsItsCountAndLengths)
{
    Start({});
    i32 nSlot = JoinClient("Writer");
    ASSERT_GE(nSlot, 0);
    const u8 digest[SHA1_DIGEST_SIZE] = {1, 2, 3};
    std::vector<std::string> manyNames;
    for (int i = 0; i < 300; ++i)
        manyNames.push_back("file" + std::to_string(i));
    const std::string strLongest(255, 'k');
    const std::string strTooLong(256, 'x');
    struct Case
    {
        const char* szWhat;
        std::vector<std::string> names;
        bool bSelect;                   // through SelectJoinContent, as the server sends it
        std::vector<std::string> wanted; // the names the client reads
    };
    // Of 300 names the first 255 remain, the most a one-byte count can tell. A name of 256 bytes
    // is left out while the one of 255 bytes behind it is kept, so a name that is too long does
    // not end the list.
    const Case cases[] = {
        {"nothing", {}, true, {}},
        {"more than 255", manyNames, true, std::vector<std::string>(manyNames.begin(), manyNames.begin() + 255)},
        {"names of 255 and 256 bytes", {"a", strTooLong, strLongest}, true, {"a", strLongest}},
        {"more than 255, unselected", manyNames, false,
         std::vector<std::string>(manyNames.begin(), manyNames.begin() + 255)},
    };
    const f32 fBounds[4] = {1.0f, -1.0f, 1.0f, -1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        std::vector<ContentFileRef> all;
        for (const std::string& strName : c.names)
            all.push_back(ContentFileRef{digest, strName.c_str()});
        std::vector<ContentFileRef> content;
        // Without the selection the writer gets all 300 entries and has to keep to the limit by
        // itself.
        if (c.bSelect)
            SelectJoinContent(all, content);
        else
            content = all;
        SendJoinAcceptedMessage(JoinAcceptedInfo{7, fBounds, "Server", "Writer", &content},
                                MessageRecipient::One(nSlot));
        NetMessage accepted;
        ASSERT_TRUE(PumpUntil([&] { return Client(0).WaitFor(175, 0, &accepted); }));
        std::vector<ContentEntry> entries;
        ASSERT_TRUE(ReadJoinContent(accepted.payload, &entries));
        std::vector<std::string> names;
        for (const ContentEntry& entry : entries)
        {
            names.push_back(entry.strName);
            // The third byte of the digest set above. Reading it behind every name shows that
            // names and digests stay aligned, even after a name of full length.
            EXPECT_EQ(entry.digest[2], 3);
        }
        EXPECT_EQ(names, c.wanted);
    }
}

TEST(StoreFileCheckTest, OnlyTheFileAsIndexedPasses)
{
    CScratchFolder folder("drux-content");
    struct Case
    {
        const char* szWhat;
        std::function<void(const std::string&)> change;
        bool bPasses;
    };
    auto later = [](const std::string& strPath) {
        fs::last_write_time(strPath, fs::last_write_time(strPath) + std::chrono::seconds(2));
    };
    // Each change breaks a different part of the match. "HELLO" keeps the size of "hello" and
    // differs in time, while the renamed file keeps both size and time and is merely another file
    // under the same path.
    const Case cases[] = {
        {"untouched", [](const std::string&) {}, true},
        {"rewritten, same size, later time",
         [&](const std::string& strPath) {
             std::ofstream(strPath, std::ios::binary) << "HELLO";
             later(strPath);
         },
         false},
        {"only its time changed", later, false},
        {"grown", [](const std::string& strPath) { std::ofstream(strPath, std::ios::app) << "!"; }, false},
        {"removed", [](const std::string& strPath) { fs::remove(strPath); }, false},
        {"a new file of the same size and time",
         [](const std::string& strPath) {
             // The time is saved and given to the new file before the rename, so that neither size
             // nor time can tell the two apart.
             auto time = fs::last_write_time(strPath);
             std::ofstream(strPath + ".new", std::ios::binary) << "hello";
             fs::last_write_time(strPath + ".new", time);
             fs::rename(strPath + ".new", strPath);
         },
         false},
        {"a fifo in its place",
         [](const std::string& strPath) {
             fs::remove(strPath);
             mkfifo(strPath.c_str(), 0600);
         },
         false},
        {"a folder in its place",
         [](const std::string& strPath) {
             fs::remove(strPath);
             fs::create_directory(strPath);
         },
         false},
    };
    int nCase = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // A new file for each case, because some changes remove the file or leave something else
        // at its path.
        std::string strPath = folder.Write("file" + std::to_string(nCase++), "hello");
        PlatformFileStamp indexed{};
        // The stamp must be taken before the change, in the role of the one the index keeps.
        ASSERT_TRUE(GetFileStamp(strPath.c_str(), &indexed));
        c.change(strPath);
        EXPECT_EQ(IsStoreFileUnchanged(strPath.c_str(), indexed), c.bPasses);
    }
    // A missing path counts as changed and is answered with false.
    EXPECT_FALSE(IsStoreFileUnchanged(nullptr, PlatformFileStamp{}));
}
} // namespace
