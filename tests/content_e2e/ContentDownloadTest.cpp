// Content against the real server: the store's list in the join welcome, and downloads of it.
#include "ContentE2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// An upper bound and not a delay: WaitForAll, for one, returns as soon as the last download has
// ended.
constexpr int DOWNLOAD_TIMEOUT_MS = 30000;

// Over one part of 1 MiB, and not a whole number of parts.
const std::string& BigData()
{
    // 2 * 1048576 + 524288 + 17 is 2621457 bytes: two full parts of 1 MiB and a third of 524305.
    // The string is built on the first call, which the initialiser of BIG makes, so BIG does not
    // depend on the order in which other globals are set up.
    static const std::string s_strData = PatternBytes(2 * 1048576 + 524288 + 17, 7);
    return s_strData;
}

const StoreFile HELLO{"a.txt", "hello"};
// The same bytes as HELLO and so the same digest: one content under two names. A request for that
// digest must bring "a.txt" and never this name.
const StoreFile HELLO_COPY{"copy.txt", "hello"};
const StoreFile BIG{"big.bin", BigData()};
// No bytes at all, yet the file has a digest and must be listed and delivered like the others.
const StoreFile EMPTY{"empty.dat", ""};
const StoreFile NESTED{"maps/deep/level.dat", PatternBytes(3000, 11)};

// A fixture object is made for each test, so each has a server process and a store of its own, and
// what one client does cannot reach the next test.
class ContentServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerOptions opts;
        AddStore(opts, {HELLO, HELLO_COPY, BIG, EMPTY, NESTED});
        // Preparing and launching are separate steps so that the special entries below can be put
        // into the store folder before the server walks it.
        ASSERT_TRUE(m_Server.Prepare(opts));
        // What the walk must pass over: a FIFO (opening it would block) and a link to a folder.
        std::string strStore = m_Server.WorkDir() + "/store";
        ASSERT_EQ(mkfifo((strStore + "/pipe").c_str(), 0600), 0);
        // The relative target is resolved from the folder that holds the link, so it leads to
        // store/maps. If the walk followed it, the nested file would be listed once more below
        // "linked" and the entry count in the listing test would be six and not five.
        ASSERT_EQ(symlink("maps", (strStore + "/linked").c_str()), 0);
        ASSERT_TRUE(m_Server.LaunchAndWait());
    }

    /// Runs every client's download at once until all have ended.
    bool WaitForAll(std::vector<std::pair<CTestClient*, ContentRequest>>& downloads,
                    std::vector<std::vector<ReceivedFile>>& files)
    {
        files.assign(downloads.size(), {});
        // Remembers which downloads have ended, so that the loop below does not poll a finished
        // client again.
        std::vector<bool> done(downloads.size(), false);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DOWNLOAD_TIMEOUT_MS);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // A timeout of 0 makes each call a single look, so no client's transfer has to wait
            // for another's to end. The short circuit leaves files[i] alone once that download is
            // done.
            for (size_t i = 0; i < downloads.size(); ++i)
                done[i] = done[i] || WaitForDownload(*downloads[i].first, downloads[i].second, 0, &files[i]);
            // With no downloads this holds on the first pass, and the result is true.
            if (std::all_of(done.begin(), done.end(), [](bool b) { return b; }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    CServerProcess m_Server;
};

TEST_F(ContentServerTest, JoinListsEveryNameOfEveryContentInDigestOrder)
{
    CTestClient client;
    NetMessage accepted;
    ASSERT_TRUE(JoinServer(client, m_Server, "Lister", &accepted));
    std::vector<ContentEntry> entries;
    ASSERT_TRUE(ReadJoinContent(accepted.payload, &entries));

    // Contents by digest (bytes unsigned), each content's names in the walk's byte order.
    std::vector<StoreFile> expected = {HELLO, BIG, HELLO_COPY, EMPTY, NESTED};
    // The list above starts in byte order of the names. The sort must be stable, because "a.txt"
    // and "copy.txt" have equal digests and have to keep that order. Their digest starts with 0xaa
    // and that of the empty file with 0xda, so both come before "empty.dat".
    std::stable_sort(expected.begin(), expected.end(),
                     [](const StoreFile& a, const StoreFile& b) { return DigestOf(a.strData) < DigestOf(b.strData); });
    // Fatal on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(entries[i].strName, expected[i].strName) << i;
        EXPECT_EQ(entries[i].digest, DigestOf(expected[i].strData)) << expected[i].strName;
    }
    // Two well-known digests, so the digest itself is checked and not only its agreement.
    const ContentDigest hello = {0xaa, 0xf4, 0xc6, 0x1d, 0xdc, 0xc5, 0xe8, 0xa2, 0xda, 0xbe,
                                 0xde, 0x0f, 0x3b, 0x48, 0x2c, 0xd9, 0xae, 0xa9, 0x43, 0x4d};
    const ContentDigest empty = {0xda, 0x39, 0xa3, 0xee, 0x5e, 0x6b, 0x4b, 0x0d, 0x32, 0x55,
                                 0xbf, 0xef, 0x95, 0x60, 0x18, 0x90, 0xaf, 0xd8, 0x07, 0x09};
    EXPECT_EQ(DigestOf(HELLO.strData), hello);
    EXPECT_EQ(DigestOf(EMPTY.strData), empty);
}

TEST_F(ContentServerTest, EveryRequestedFileArrivesWholeInTheOrderAsked)
{
    CTestClient client;
    ContentRequest request;
    // The order asked is neither that of the names, where "maps/deep/level.dat" would be last, nor
    // that of the digests, where "hello" (0xaa) would precede the empty file (0xda). A server that
    // answered in its own order would fail the comparison.
    ASSERT_TRUE(JoinAndRequest(client, m_Server, "Loader",
                               {DigestOf(NESTED.strData), DigestOf(BIG.strData), DigestOf(EMPTY.strData),
                                DigestOf(HELLO.strData)},
                               &request));
    std::vector<ReceivedFile> files;
    ASSERT_TRUE(WaitForDownload(client, request, DOWNLOAD_TIMEOUT_MS, &files));
    // A content stored under two names goes under its first.
    EXPECT_EQ(NamedBytes(files), NamedBytes({NESTED, BIG, EMPTY, HELLO}));
    // The large file came in parts, each reported, the last complete.
    std::vector<u32> progress = FileProgress(client, request, BIG.strName);
    // Two full parts and a rest make at least three reports. The check is fatal because front()
    // and back() below need a vector that is not empty.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // A first report below 1000 shows that progress was told while the file was still incomplete.
    EXPECT_LT(progress.front(), 1000u);
    EXPECT_EQ(progress.back(), 1000u);
}

TEST_F(ContentServerTest, RequestsGetTheKnownFilesAmongTheirDigests)
{
    struct Case
    {
        const char* szWhat;
        std::vector<ContentDigest> digests;
        // Lets a case claim more digests than it carries: a count of 3 with one digest behind it
        // must still bring that one file.
        int nCount; // -1: the digests' number
        std::vector<StoreFile> expected;
    };
    const Case cases[] = {
        {"three digests, one unknown",
         {DigestOf(NESTED.strData), UnknownDigest(0xEE), DigestOf(HELLO.strData)},
         -1,
         {NESTED, HELLO}},
        {"every digest unknown", {UnknownDigest(0xEE), UnknownDigest(0xDD)}, -1, {}},
        {"a count beyond the digests present", {DigestOf(HELLO.strData)}, 3, {HELLO}},
        {"the same digest twice", {DigestOf(HELLO.strData), DigestOf(HELLO.strData)}, -1, {HELLO}},
    };
    CTestClient client;
    ASSERT_TRUE(JoinServer(client, m_Server, "Asker"));
    // The cases share one connection, so each also shows that the odd request before it did no
    // lasting harm.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        ContentRequest request = RequestContent(client, c.digests, c.nCount);
        std::vector<ReceivedFile> files;
        // This must succeed even where nothing is expected: a request with only unknown digests
        // still ends, with no files.
        ASSERT_TRUE(WaitForDownload(client, request, DOWNLOAD_TIMEOUT_MS, &files));
        EXPECT_EQ(NamedBytes(files), NamedBytes(c.expected));
    }
}

// A request of only unknown digests is still answered with a completion, but a count of zero gets
// none. There is no event to wait for, so the test has to sit out a stretch of silence.
TEST_F(ContentServerTest, ACountOfZeroSendsNothing)
{
    CTestClient client;
    ASSERT_TRUE(JoinServer(client, m_Server, "Complete"));
    RequestContent(client, {}, 0);
    EXPECT_TRUE(client.ExpectSilence(700, ID_NET_DOWNLOAD_COMPLETE));
    EXPECT_EQ(client.Count(ID_NET_FILE_PROGRESS) + client.Count(ID_NET_FILE_RECEIVED), 0);
    // The connection goes on as before.
    ContentRequest request = RequestContent(client, {DigestOf(HELLO.strData)});
    std::vector<ReceivedFile> files;
    ASSERT_TRUE(WaitForDownload(client, request, DOWNLOAD_TIMEOUT_MS, &files));
    EXPECT_EQ(NamedBytes(files), NamedBytes({HELLO}));
}

TEST_F(ContentServerTest, TwoClientsDownloadAtOnce)
{
    const std::vector<ContentDigest> wanted = {DigestOf(BIG.strData), DigestOf(NESTED.strData)};
    CTestClient first;
    CTestClient second;
    ContentRequest firstRequest;
    ContentRequest secondRequest;
    // JoinAndRequest returns once the request is sent, so the second client asks without the first
    // one's download having been awaited.
    ASSERT_TRUE(JoinAndRequest(first, m_Server, "First", wanted, &firstRequest));
    ASSERT_TRUE(JoinAndRequest(second, m_Server, "Second", wanted, &secondRequest));
    std::vector<std::pair<CTestClient*, ContentRequest>> downloads = {{&first, firstRequest},
                                                                      {&second, secondRequest}};
    std::vector<std::vector<ReceivedFile>> files;
    ASSERT_TRUE(WaitForAll(downloads, files));
    EXPECT_EQ(NamedBytes(files[0]), NamedBytes({BIG, NESTED}));
    EXPECT_EQ(NamedBytes(files[1]), NamedBytes({BIG, NESTED}));
}

TEST_F(ContentServerTest, AClientLeavingMidDownloadLeavesTheOthersServed)
{
    const std::vector<ContentDigest> wanted = {DigestOf(BIG.strData), DigestOf(HELLO.strData)};
    // Held by pointer so that the client can be destroyed in the middle of the test, while the
    // server and the other client go on.
    auto leaver = std::make_unique<CTestClient>();
    CTestClient stayer;
    ContentRequest leaverRequest;
    ContentRequest stayerRequest;
    // The leaver has to join first: the log line awaited further down names player ID 0.
    ASSERT_TRUE(JoinAndRequest(*leaver, m_Server, "Leaver", wanted, &leaverRequest));
    ASSERT_TRUE(JoinAndRequest(stayer, m_Server, "Stayer", wanted, &stayerRequest));
    // The leaver goes once its first part has arrived, with the rest still to come.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DOWNLOAD_TIMEOUT_MS);
    // The result of ExpectSilence is ignored; the call only spaces the checks by a few
    // milliseconds. The loop also ends at the deadline, which is why the condition is asserted
    // again after it.
    while (FileProgress(*leaver, leaverRequest, BIG.strName).empty() && std::chrono::steady_clock::now() < deadline)
        leaver->ExpectSilence(5);
    ASSERT_FALSE(FileProgress(*leaver, leaverRequest, BIG.strName).empty());
    // No completion yet, so the client really leaves in the middle of its download.
    EXPECT_EQ(leaver->Count(ID_NET_DOWNLOAD_COMPLETE), 0);
    leaver->Disconnect();
    leaver.reset();

    std::vector<ReceivedFile> files;
    ASSERT_TRUE(WaitForDownload(stayer, stayerRequest, DOWNLOAD_TIMEOUT_MS, &files));
    EXPECT_EQ(NamedBytes(files), NamedBytes({BIG, HELLO}));
    ASSERT_TRUE(m_Server.WaitForLine("Player 'Leaver' ID 0 disconnected", 5000)) << m_Server.Output();

    // A client that joins after the departure asks for the same files, to show that the broken
    // transfer does not hinder later ones.
    CTestClient later;
    ContentRequest laterRequest;
    ASSERT_TRUE(JoinAndRequest(later, m_Server, "Later", wanted, &laterRequest));
    ASSERT_TRUE(WaitForDownload(later, laterRequest, DOWNLOAD_TIMEOUT_MS, &files));
    EXPECT_EQ(NamedBytes(files), NamedBytes({BIG, HELLO}));
}

TEST_F(ContentServerTest, AContentRequestBeforeJoiningIsKicked)
{
    CTestClient client;
    // Connects without a join request, so the file request is the first message the server gets
    // from this client.
    ASSERT_TRUE(client.Connect(m_Server.Port()));
    client.SendMessage((i32)ClientMsg::ID_FILE_REQUEST, BuildFileRequest(0, {DigestOf(HELLO.strData)}));
    EXPECT_TRUE(
        m_Server.WaitForLine("Kicking player ID 0, tried to send a non-join packet when not yet joined.", 3000));
    EXPECT_TRUE(client.ExpectSilence(500, ID_NET_FILE_RECEIVED));
}

// A store file that changed after it was indexed is skipped like an unknown digest: its bytes
// would no longer match the digest, and a file that cannot be read to its indexed size would
// keep the download from ever ending.
TEST(ContentChangedTest, AFileChangedAfterIndexingIsNotSent)
{
    namespace fs = std::filesystem;
    // "first" is replaced by "fresh", also five bytes, so the size alone cannot give the change
    // away.
    const StoreFile rewritten{"rewritten.txt", "first"};
    const StoreFile touched{"touched.txt", "same bytes"};
    const StoreFile removed{"removed.txt", "going"};
    const StoreFile piped{"piped.txt", "to be a fifo"};
    const StoreFile grown{"grown.txt", "short"};
    // Requested along with the changed file in every case: its arrival shows that the skipped file
    // neither stops the list nor keeps the download from completing.
    const StoreFile intact{"intact.txt", "still here"};
    ServerOptions opts;
    AddStore(opts, {rewritten, touched, removed, piped, grown, intact});
    CServerProcess server;
    // The server must be up before the first change, so that its index describes the original
    // files.
    ASSERT_TRUE(server.StartAndWait(opts));
    const std::string strStore = server.WorkDir() + "/store/";

    // Moves the file time two seconds ahead, so that it differs from the indexed one even where
    // file times are coarse.
    auto later = [&](const std::string& strName) {
        fs::last_write_time(strStore + strName, fs::last_write_time(strStore + strName) + std::chrono::seconds(2));
    };
    struct Case
    {
        const StoreFile* pFile;
        std::function<void()> change;
    };
    const Case cases[] = {
        {&rewritten, [&] { server.WriteFile("store/" + rewritten.strName, "fresh"); later(rewritten.strName); }},
        {&touched, [&] { later(touched.strName); }},
        {&removed, [&] { fs::remove(strStore + removed.strName); }},
        {&piped, [&] { fs::remove(strStore + piped.strName); mkfifo((strStore + piped.strName).c_str(), 0600); }},
        {&grown, [&] { server.WriteFile("store/" + grown.strName, "short and longer"); }},
    };
    CTestClient client;
    ASSERT_TRUE(JoinServer(client, server, "Changer"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pFile->strName);
        c.change();
        // The digest is that of the original bytes, which is what a client would know from the
        // list in the welcome.
        ContentRequest request = RequestContent(client, {DigestOf(c.pFile->strData), DigestOf(intact.strData)});
        std::vector<ReceivedFile> files;
        ASSERT_TRUE(WaitForDownload(client, request, DOWNLOAD_TIMEOUT_MS, &files));
        EXPECT_EQ(NamedBytes(files), NamedBytes({intact}));
    }
}
} // namespace
