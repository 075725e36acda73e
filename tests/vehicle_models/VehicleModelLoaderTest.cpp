// The custom vehicle models: which store names make a model and which log a line, and what the
// model table then answers.
#include "content/VehicleModelLoader.h"
#include "world/VehicleModelTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// RecordLine is handed over as a plain function that carries no state, so its lines land in this
// static. LoadKeys clears it first, which keeps the lines of one load out of the next.
std::vector<std::string> s_Lines;
void RecordLine(const char* szLine)
{
    s_Lines.push_back(szLine);
}

// Returns a copy of the lines, so a later load leaves an earlier result alone. The table is not
// emptied here.
std::vector<std::string> LoadKeys(CVehicleModelTable& table, const std::vector<const char*>& keys)
{
    s_Lines.clear();
    LoadVehicleModelKeys(&table, keys, RecordLine);
    return s_Lines;
}

std::string FormatLine(const std::string& strKey)
{
    return "[VEHICLEMODELS] Filename '" + strKey + "' not in valid format for ZPK vehicle file.";
}

std::string InUseLine(const std::string& strKey)
{
    return "[VEHICLEMODELS] Error loading '" + strKey + "' as ZPK vehicle model - slot already in use.";
}
} // namespace

TEST(VehicleModelFileName, GrammarTable)
{
    struct Case
    {
        const char* szName;
        bool bOk;
        i32 nId, nType, nPassengers; // expected when bOk
    };
    // The id must lie in 6400 to 6499, the type in 0 to 2 and the passengers in 0 to 8, in that
    // order and each followed by "_". The suffix plays no part here: "v6450_t1_p0_" passes without
    // one. 4294973696 is 2^32 + 6400, so the range has to be checked before the number is narrowed
    // to 32 bits.
    const Case cases[] = {
        {"vehicles/v6400_t0_p1_sportscar.7z", true, 6400, 0, 1},
        {"vehicles/v6499_t2_p8_x.7z", true, 6499, 2, 8},
        {"v6450_t1_p0_", true, 6450, 1, 0},           // no folder: the whole name
        {"vehicles\\deep\\v6401_t1_p2_x", true, 6401, 1, 2}, // backslashes separate too
        {"vehicles/v+6407_t0_p0_x.7z", true, 6407, 0, 0}, // strtol takes a sign
        {"vehicles/v 6408_t0_p0_x.7z", true, 6408, 0, 0}, // and leading blanks
        {"vehicles/v6400_t 2_p 8_x.7z", true, 6400, 2, 8},
        {"vehicles/v6399_t0_p0_x.7z", false, 0, 0, 0},
        {"vehicles/v6500_t0_p0_x.7z", false, 0, 0, 0},
        {"vehicles/v4294973696_t0_p0_x.7z", false, 0, 0, 0}, // 6400 once cut to 32 bits
        {"vehicles/v6400_t3_p0_x.7z", false, 0, 0, 0},
        {"vehicles/v6400_t-1_p0_x.7z", false, 0, 0, 0},
        {"vehicles/v6400_t0_p9_x.7z", false, 0, 0, 0},
        {"vehicles/v6400_t0_p-1_x.7z", false, 0, 0, 0},
        {"vehicles/v6400_t0_p1.7z", false, 0, 0, 0}, // the count must be followed by "_"
        {"vehicles/v6400_t0_p1", false, 0, 0, 0},
        {"vehicles/v6400_t_p1_x.7z", false, 0, 0, 0}, // a type without digits
        {"vehicles/v6400_p1_t0_x.7z", false, 0, 0, 0},
        {"vehicles/v6400t0_p1_x.7z", false, 0, 0, 0},
        {"vehicles/x6406_t0_p0_x.7z", false, 0, 0, 0},
        {"vehicles/V6400_T0_P1_X.7Z", false, 0, 0, 0}, // store keys are lower case; the grammar is too
        {"vehicles/", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No accepted row expects -1, so an output left unwritten would show. Rejected rows skip
        // the value checks because a refused name may already have written some of them.
        i32 nId = -1, nType = -1, nPassengers = -1;
        EXPECT_EQ(ParseVehicleModelFileName(c.szName, &nId, &nType, &nPassengers), c.bOk) << c.szName;
        if (!c.bOk)
            continue;
        EXPECT_EQ(nId, c.nId) << c.szName;
        EXPECT_EQ(nType, c.nType) << c.szName;
        EXPECT_EQ(nPassengers, c.nPassengers) << c.szName;
    }
    // A null name is refused, and the outputs are optional: a good name parses even when the
    // caller wants none of its numbers.
    EXPECT_FALSE(ParseVehicleModelFileName(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(ParseVehicleModelFileName("v6400_t0_p0_", nullptr, nullptr, nullptr));
}

TEST(VehicleModelFileName, OutValuesAreWrittenAsFarAsTheParseGot)
{
    i32 nId = -1, nType = -1, nPassengers = -1;
    EXPECT_FALSE(ParseVehicleModelFileName("vehicles/v6410_t2_p9_x.7z", &nId, &nType, &nPassengers));
    // Id 6410 and type 2 are in range and written before the count 9 fails, so the passengers stay
    // at -1. A caller must look at the return value before using the outputs.
    EXPECT_EQ(nId, 6410);
    EXPECT_EQ(nType, 2);
    EXPECT_EQ(nPassengers, -1);
}

TEST(VehicleModelLoader, LinesInKeyOrderAndTheFirstKeyKeepsTheId)
{
    CVehicleModelTable table;
    const std::vector<const char*> keys = {
        "vehicles/a/v6404_t1_p0_x.7z", "vehicles/readme.txt",       "vehicles/v6400_t0_p1.7z",
        "vehicles/v6400_t0_p1_x.7z",   "vehicles/v6400_t3_p0_x.7z", "vehicles/v6404_t0_p0_y.7z",
        "vehicles/v6499_t2_p8_x.7Z",   "vehicles/v6500_t0_p0_x.7z",
    };
    // Four of the eight keys log a line, three become models and readme.txt is passed over in
    // silence. v6400_t3_p0_x.7z is reported for its format although 6400 is taken by then, so the
    // grammar is checked before the slot.
    const std::vector<std::string> expected = {
        FormatLine("vehicles/v6400_t0_p1.7z"),
        FormatLine("vehicles/v6400_t3_p0_x.7z"),
        InUseLine("vehicles/v6404_t0_p0_y.7z"),
        FormatLine("vehicles/v6500_t0_p0_x.7z"),
    };
    EXPECT_EQ(LoadKeys(table, keys), expected);

    const CustomVehicleModel* pFirst = table.Get(6404);
    ASSERT_NE(pFirst, nullptr);
    // The whole key is kept, folders included, though the numbers come from its last part. Type 1
    // is the first key's; the refused v6404_t0_p0_y.7z has type 0.
    EXPECT_STREQ(pFirst->fileName, "vehicles/a/v6404_t1_p0_x.7z");
    EXPECT_EQ(pFirst->type, 1);
    const CustomVehicleModel* pLast = table.Get(6499);
    ASSERT_NE(pLast, nullptr); // the suffix is compared without regard to case
    EXPECT_EQ(pLast->modelId, 6499);
    EXPECT_EQ(pLast->type, 2);
    EXPECT_EQ(pLast->passengers, 8);
    // v6400_t0_p1.7z failed earlier in the list without taking the slot, so the next key could
    // still fill it.
    ASSERT_NE(table.Get(6400), nullptr);
    EXPECT_EQ(table.Get(6400)->passengers, 1);
    EXPECT_EQ(table.Get(6401), nullptr);
}

TEST(VehicleModelLoader, NoKeysLogsTheNothingToLoadLineAndEmptiesTheTable)
{
    CVehicleModelTable table;
    ASSERT_TRUE(LoadKeys(table, {"vehicles/v6400_t0_p1_x.7z"}).empty());
    ASSERT_TRUE(table.IsValidModel(6400));
    EXPECT_EQ(LoadKeys(table, {}), std::vector<std::string>{"[VEHICLEMODELS] No custom vehicle models to load."});
    EXPECT_FALSE(table.IsValidModel(6400));
    // Keys that are all passed over log nothing at all.
    EXPECT_TRUE(LoadKeys(table, {"vehicles/readme.txt", "vehicles/v6400_t0_p1_x.zip"}).empty());
    EXPECT_FALSE(table.IsValidModel(6400));
}

TEST(VehicleModelLoader, LongKeysAreStoredCutTo63Characters)
{
    CVehicleModelTable table;
    // The key has 21 + 80 + 3 = 104 characters, so the stored name ends after 42 of the k's. The
    // copy loses the ".7z", yet the model loads without a line: the suffix is judged on the full
    // key.
    const std::string strKey = "vehicles/v6402_t0_p0_" + std::string(80, 'k') + ".7z";
    ASSERT_TRUE(LoadKeys(table, {strKey.c_str()}).empty());
    ASSERT_NE(table.Get(6402), nullptr);
    EXPECT_EQ(std::string(table.Get(6402)->fileName), strKey.substr(0, 63));
}

TEST(VehicleModelTable, ValidityAndTypesOfBuiltInAndCustomModels)
{
    CVehicleModelTable table;
    struct Case
    {
        i32 nModel;
        bool bValid;
        u32 dwType;
    };
    // Type 0 is the answer both for a valid model such as 130 and for an invalid one such as 129,
    // so IsValidModel is needed to tell them apart. INT_MIN minus 6400 would leave the range of
    // int, which is undefined for signed numbers.
    const Case before[] = {
        {129, false, 0}, {130, true, 0},  {136, true, 2},  {165, false, 0}, {166, true, 1},  {180, false, 0},
        {181, false, 0}, {198, true, 1},  {223, true, 2},  {236, true, 0},  {237, false, 0}, {6400, false, 0},
        {6399, false, 0}, {6500, false, 0}, {-1, false, 0},
        // The extremes: the offset to the custom range must not overflow.
        {INT_MIN, false, 0}, {INT_MAX, false, 0},
    };
    for (const Case& c : before)
    {
        EXPECT_EQ(table.IsValidModel(c.nModel), c.bValid) << c.nModel;
        EXPECT_EQ(table.GetModelType(c.nModel), c.dwType) << c.nModel;
    }
    // The first and the last custom slot, which would catch a range that is one short at either
    // end.
    ASSERT_TRUE(LoadKeys(table, {"vehicles/v6400_t2_p0_x.7z", "vehicles/v6499_t1_p3_x.7z"}).empty());
    EXPECT_TRUE(table.IsValidModel(6400));
    EXPECT_EQ(table.GetModelType(6400), 2u);
    EXPECT_TRUE(table.IsValidModel(6499));
    EXPECT_EQ(table.GetModelType(6499), 1u);
    EXPECT_FALSE(table.IsValidModel(6401));
    EXPECT_EQ(table.GetModelType(6401), 0u);
}
