// The real server: the store's vehicle files make custom models, the loader's lines say which did
// not, and a plugin's vehicle of a custom model reaches a spawned client with that model.
#include "harness/ServerProcess.h"
#include "netclient/ContentClient.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr i32 STREAM_IN = 233;
constexpr i32 FILE_REQUEST = 184;
constexpr int WAIT_MS = 8000; // generous for a sanitizer build on a loaded machine
const char* const STARTED_LINE = "** Started DRUX 0.4 Server **";

// Options for a server that loads the test plugin and finds the given files in its store. Each
// file holds just a short text, so the models come from the names and not from real archives.
ServerOptions WithPlugin(const std::vector<std::string>& storeFiles)
{
    ServerOptions opts;
    opts.strServerCfg = "plugins vehiclemodels\n";
    opts.copies.emplace_back("plugins/vehiclemodels.so", DRUX_VEHICLEMODELS_PLUGIN);
    for (const std::string& strFile : storeFiles)
        opts.files.emplace_back("store/" + strFile, "model " + strFile);
    return opts;
}

// High byte first: 0x19, 0x00 reads as 6400. The caller must make sure that nAt + 1 is inside the
// payload.
u16 ReadU16(const std::vector<u8>& bytes, size_t nAt)
{
    return (u16)(bytes[nAt] << 8 | bytes[nAt + 1]);
}
} // namespace

TEST(VehicleModelsE2E, StoreFilesMakeModelsAPluginCanCreate)
{
    CServerProcess server;
    // The grammar refuses capitals, so getting model 6401 from the V6401 file shows that its key
    // was lowered first. The order given here does not matter: the 6402 line is logged before the
    // 6499 one, and the file in vehicles/a/ comes first and keeps 6499.
    ASSERT_TRUE(server.StartAndWait(WithPlugin({"vehicles/v6400_t0_p1_sportscar.7z", "vehicles/V6401_T2_P8_X.7Z",
                                                "vehicles/a/v6499_t2_p8_x.7z", "vehicles/v6499_t0_p0_y.7z",
                                                "vehicles/v6402_t3_p0_x.7z", "vehicles/readme.txt"})));
    // 130 is the last model the plugin tries, so once its line is there the whole list can be
    // compared.
    ASSERT_TRUE(server.WaitForLine("[vehiclemodels] create 130", WAIT_MS));

    const std::vector<std::string> lines = server.Lines();
    const std::vector<std::string> loader = {
        "[VEHICLEMODELS] Filename 'vehicles/v6402_t3_p0_x.7z' not in valid format for ZPK vehicle file.",
        "[VEHICLEMODELS] Error loading 'vehicles/v6499_t0_p0_y.7z' as ZPK vehicle model - slot already in use.",
    };
    EXPECT_EQ(LinesWith(lines, "[VEHICLEMODELS]"), loader);
    EXPECT_LT(IndexOfLine(lines, loader.back()), IndexOfLine(lines, STARTED_LINE));
    EXPECT_LT(IndexOfLine(lines, "[WEAPONS]"), IndexOfLine(lines, loader.front())) << "after the custom weapons";
    // After the arrow come the vehicle id, or -1, and a code that is 0 on success and 4 for these
    // refused models. A refusal uses up no id: 130 gets id 4 after two of them.
    const std::vector<std::string> created = {
        "[vehiclemodels] create 6400 -> 1 0", "[vehiclemodels] create 6401 -> 2 0",
        "[vehiclemodels] create 6499 -> 3 0", "[vehiclemodels] create 6402 -> -1 4",
        "[vehiclemodels] create 165 -> -1 4",  "[vehiclemodels] create 130 -> 4 0",
    };
    EXPECT_EQ(LinesWith(lines, "[vehiclemodels]"), created);
    EXPECT_EQ(LinesWith(SplitCompleteLines(server.ReadFile("server_log.txt")), "[VEHICLEMODELS]"), loader);

    // A client spawned at the vehicles has them streamed in with their models.
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Driver"));
    client.SendMessage(FILE_REQUEST, BuildFileRequest(1, {})); // no files wanted: the download is done
    ASSERT_TRUE(SpawnWithFirstClass(client, WAIT_MS));
    // Indexed by vehicle id, so entry 0 stays 0. A vehicle that does not arrive in time leaves its
    // own 0 behind and fails the comparison after the loop.
    std::vector<u16> models(5, 0);
    NetMessage message;
    int nSeen = 0;
    while (nSeen < 4 && client.WaitFor(STREAM_IN, WAIT_MS, &message))
    {
        // The id is read from bytes 0 and 1 and the model from bytes 4 and 5, hence at least 6
        // bytes. The id is then checked before it indexes models.
        ASSERT_GE(message.payload.size(), 6u);
        const u16 wId = ReadU16(message.payload, 0);
        ASSERT_TRUE(wId >= 1 && wId <= 4) << wId;
        models[wId] = ReadU16(message.payload, 4);
        ++nSeen;
    }
    EXPECT_EQ(models, (std::vector<u16>{0, 6400, 6401, 6499, 130}));
}

TEST(VehicleModelsE2E, WithoutVehicleFilesOnlyBuiltInModelsExist)
{
    CServerProcess server;
    // One name merely starts with "vehicles" and the other is well formed but in the wrong folder.
    // Neither reaches the loader as a key, which is why it logs the nothing-to-load line instead
    // of staying silent.
    ASSERT_TRUE(server.StartAndWait(WithPlugin({"vehicles.txt", "other/v6400_t0_p1_x.7z"})));
    ASSERT_TRUE(server.WaitForLine("[vehiclemodels] create 130", WAIT_MS));
    const std::vector<std::string> lines = server.Lines();
    EXPECT_EQ(LinesWith(lines, "[VEHICLEMODELS]"),
              std::vector<std::string>{"[VEHICLEMODELS] No custom vehicle models to load."});
    EXPECT_EQ(LinesWith(lines, "[vehiclemodels] create 6400"),
              std::vector<std::string>{"[vehiclemodels] create 6400 -> -1 4"});
    EXPECT_EQ(LinesWith(lines, "[vehiclemodels] create 130"),
              std::vector<std::string>{"[vehiclemodels] create 130 -> 1 0"});
}
