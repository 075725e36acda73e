// Table slots of the server's settings: the settings record (1), the texts, player limit and password
// (14 to 21), the options (23, 24), the world bounds, fade settings, clock and world settings (25 to 46)
// and the vehicle respawn height (47, 48).
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "util/Log.h"

#include <cstring>

namespace
{
// Highest player limit that Plugin_SetServerMaxPlayers will apply.
constexpr u32 MAX_PLAYERS_LIMIT = 100;

// Pointers to CCore members let SetCoreText and GetCoreText serve the server name, password and
// game mode text with one set of checks. A CCore method must match these signatures exactly to be
// used this way, and its bool must mean that the text fitted.
typedef bool (CCore::*CoreTextSetter)(const char*);
typedef bool (CCore::*CoreTextGetter)(char*, u32) const;

/// A text setter: the text is stored cut to fit even when it was too long.
PluginError SetCoreText(CoreTextSetter pfnSetter, const char* szText)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!szText)
        return SetPluginError(PluginError::NullArgument);
    bool bFitted = (g_pCore->*pfnSetter)(szText);
    return bFitted ? ClearPluginError() : SetPluginError(PluginError::InputTooLarge);
}

/// A text getter: the buffer holds the text cut to fit; BufferTooSmall when it did not fit whole.
PluginError GetCoreText(CoreTextGetter pfnGetter, char* szBuffer, u32 nSize)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!szBuffer)
        return SetPluginError(PluginError::NullArgument);
    // The size is passed on untested, so a size of 0 reaches the CCore getter, which must then
    // write nothing.
    bool bFitted = (g_pCore->*pfnGetter)(szBuffer, nSize);
    return bFitted ? ClearPluginError() : SetPluginError(PluginError::BufferTooSmall);
}
} // namespace

// Fills the caller's record field by field from the core, so a field added to ServerSettings stays
// as the caller left it until a line is added here.
static PluginError Plugin_GetServerSettings(ServerSettings* settings)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!settings)
        return SetPluginError(PluginError::NullArgument);
    // The caller's structSize stays as it set it.
    g_pCore->GetServerName(settings->serverName, sizeof(settings->serverName));
    // The core's signed numbers are stored in unsigned fields.
    settings->maxPlayers = (u32)g_pCore->GetMaxPlayers();
    settings->port = (u32)g_pCore->GetPort();
    // Written on each call, so the plugin never reads back what its own memory held before.
    settings->flags = 0;
    // GetServerName's result is not looked at, so a name cut to the field still counts as success;
    // Plugin_GetServerName is the call that reports a cut.
    return ClearPluginError();
}

// The text wrappers from here on only pick the CCore method; the null test, the core test and the
// error code all come from SetCoreText and GetCoreText.
static PluginError Plugin_SetServerName(const char* name) { return SetCoreText(&CCore::SetServerName, name); }
static PluginError Plugin_GetServerName(char* buffer, uint32_t size)
{
    return GetCoreText(&CCore::GetServerName, buffer, size);
}
static PluginError Plugin_SetServerPassword(const char* text) { return SetCoreText(&CCore::SetPassword, text); }
static PluginError Plugin_GetServerPassword(char* buffer, uint32_t size)
{
    return GetCoreText(&CCore::GetPassword, buffer, size);
}
static PluginError Plugin_SetServerGameModeText(const char* text)
{
    return SetCoreText(&CCore::SetGameModeText, text);
}
static PluginError Plugin_GetServerGameModeText(char* buffer, uint32_t size)
{
    return GetCoreText(&CCore::GetGameModeText, buffer, size);
}

static PluginError Plugin_SetServerMaxPlayers(uint32_t maxPlayers)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Above the limit the limit itself is applied, and the call still reports the range.
    bool bTooMany = maxPlayers > MAX_PLAYERS_LIMIT;
    // Asking for 150 applies 100 and returns ArgumentOutOfRange, while 100 applies 100 and
    // succeeds. There is no lower bound, so 0 is passed on. Choosing the value before the cast
    // keeps it within 0 to 100, so it can't turn negative.
    g_pCore->SetMaxPlayers((i32)(bTooMany ? MAX_PLAYERS_LIMIT : maxPlayers));
    return bTooMany ? SetPluginError(PluginError::ArgumentOutOfRange) : ClearPluginError();
}

static int32_t Plugin_GetServerMaxPlayers(void)
{
    PLUGIN_REQUIRE_CORE(PluginFailZero);
    return PluginOkInt32(g_pCore->GetMaxPlayers());
}

static PluginError Plugin_SetServerOption(int32_t option, uint8_t toggle)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The option number is not tested here: SetOption's false result is taken to mean an unknown
    // number. Any nonzero toggle switches the option on.
    if (!g_pCore->SetOption(option, toggle != 0))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

static uint8_t Plugin_GetServerOption(int32_t option)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    // GetOption's return value says whether the option exists, and bOn carries its state; keep the
    // two apart, or an option that is off would look like an unknown one.
    bool bOn = false;
    if (!g_pCore->GetOption(option, &bOn))
        return PluginFailFalse(PluginError::ArgumentOutOfRange);
    return PluginOkBool(bOn ? 1 : 0);
}

static PluginError Plugin_SetWorldBounds(float maxX, float minX, float maxY, float minY)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The maximum comes before the minimum on each axis, and the values are passed on in that
    // order without a test that the maximum is the larger.
    g_pCore->SetWorldBounds(maxX, minX, maxY, minY);
    return ClearPluginError();
}

static PluginError Plugin_GetWorldBounds(float* maxX, float* minX, float* maxY, float* minY)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The four floats lie in the order maxX, minX, maxY, minY, the same as the setter's arguments.
    // Reading them as minimum first would swap the bounds without any error.
    const f32* pfBounds = g_pCore->GetWorldBounds();
    // No output pointer is tested here and NullArgument is never given; an omitted output is left
    // to StoreIfGiven.
    StoreIfGiven(maxX, pfBounds[0]);
    StoreIfGiven(minX, pfBounds[1]);
    StoreIfGiven(maxY, pfBounds[2]);
    StoreIfGiven(minY, pfBounds[3]);
    return ClearPluginError();
}

static PluginError Plugin_SetWorldFadeSettings(uint32_t value1, uint32_t value2, float value3, float value4,
                                               uint32_t colour, uint32_t value6, uint32_t value7)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The record is built whole from the seven arguments, so there is no partial change: a plugin
    // that wants to alter one value has to read the rest with Plugin_GetWorldFadeSettings and send
    // them back. A field added to FadeSettingsData needs a line here and one in the getter.
    FadeSettingsData fade;
    fade.dwValue1 = value1;
    fade.dwValue2 = value2;
    fade.fValue3 = value3;
    fade.fValue4 = value4;
    fade.dwColour = colour;
    fade.dwValue6 = value6;
    fade.dwValue7 = value7;
    g_pCore->SetFadeSettings(fade);
    return ClearPluginError();
}

static PluginError Plugin_GetWorldFadeSettings(uint32_t* value1, uint32_t* value2, float* value3, float* value4,
                                               uint32_t* colour, uint32_t* value6, uint32_t* value7)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    FadeSettingsData fade;
    // One call takes a copy of the whole record, and the outputs are then served from that copy in
    // the setter's order.
    g_pCore->GetFadeSettings(&fade);
    StoreIfGiven(value1, fade.dwValue1);
    StoreIfGiven(value2, fade.dwValue2);
    StoreIfGiven(value3, fade.fValue3);
    StoreIfGiven(value4, fade.fValue4);
    StoreIfGiven(colour, fade.dwColour);
    StoreIfGiven(value6, fade.dwValue6);
    StoreIfGiven(value7, fade.dwValue7);
    return ClearPluginError();
}

static PluginError Plugin_SetWorldTimeRate(int32_t msPerMinute)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Out-of-range rates are clamped, not refused: -5 becomes 0 and 70000 becomes 65535, and the
    // call still succeeds.
    g_pCore->SetTimeRate(ClampToUInt16(msPerMinute));
    return ClearPluginError();
}

static int32_t Plugin_GetWorldTimeRate(void)
{
    PLUGIN_REQUIRE_CORE(PluginFailZero);
    // The mask keeps the low 16 bits, the width the setter can store, so the result lies between 0
    // and 65535 and is never negative.
    return PluginOkInt32((i32)(g_pCore->GetTimeRate() & 0xFFFF));
}

// The byte-sized world values: clamped to a byte (no test against the clock's own ranges) and stored.
#define PLUGIN_WORLD_BYTE(Name, Setter, Getter)                  \
    static PluginError Plugin_Set##Name(int32_t value)           \
    {                                                            \
        PLUGIN_REQUIRE_CORE(SetPluginError);                     \
        g_pCore->Setter(ClampToUInt8(value));                    \
        return ClearPluginError();                               \
    }                                                            \
    static int32_t Plugin_Get##Name(void)                        \
    {                                                            \
        PLUGIN_REQUIRE_CORE(PluginFailZero);                     \
        return PluginOkInt32((i32)g_pCore->Getter());            \
    }
// Each line makes a setter and getter pair, here Plugin_SetWorldHour and Plugin_GetWorldHour, so a
// search for those full names finds only their use in the binding below. An hour of 25 is passed
// on as 25, and 300 as 255.
PLUGIN_WORLD_BYTE(WorldHour, SetHour, GetHour)
PLUGIN_WORLD_BYTE(WorldMinute, SetMinute, GetMinute)
PLUGIN_WORLD_BYTE(WorldStateByte, SetWorldStateByte, GetWorldStateByte)
#undef PLUGIN_WORLD_BYTE

#define PLUGIN_WORLD_FLOAT(Name)                                 \
    static PluginError Plugin_Set##Name(float value)             \
    {                                                            \
        PLUGIN_REQUIRE_CORE(SetPluginError);                     \
        g_pCore->Set##Name(value);                               \
        return ClearPluginError();                               \
    }                                                            \
    static float Plugin_Get##Name(void)                          \
    {                                                            \
        PLUGIN_REQUIRE_CORE(PluginFailFloat);                    \
        return PluginOkFloat(g_pCore->Get##Name());              \
    }
PLUGIN_WORLD_FLOAT(WorldFloatSetting1)
PLUGIN_WORLD_FLOAT(WorldFloatSetting2)
PLUGIN_WORLD_FLOAT(WorldFloatSetting3)
PLUGIN_WORLD_FLOAT(WorldFloatSetting4)
PLUGIN_WORLD_FLOAT(VehicleRespawnHeight)
#undef PLUGIN_WORLD_FLOAT

static PluginError Plugin_SetWorldByteSetting(int32_t value)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Clamped to 16 bits, then stored as its low byte: 300 becomes 44, 70000 becomes 255.
    g_pCore->SetWorldByteSetting((u8)(ClampToUInt16(value) & 0xFF));
    return ClearPluginError();
}

static int32_t Plugin_GetWorldByteSetting(void)
{
    PLUGIN_REQUIRE_CORE(PluginFailZero);
    // Gives back the stored byte and not the number once passed in: after setting 300, a plugin is
    // told 44.
    return PluginOkInt32((i32)g_pCore->GetWorldByteSetting());
}

// Connects the settings functions to the table, including the pairs made by the two macros above.
// A new macro line has no effect for plugins until both of its functions are assigned here.
void BindSettingsPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->GetServerSettings = &Plugin_GetServerSettings;
    pFuncs->SetServerName = &Plugin_SetServerName;
    pFuncs->GetServerName = &Plugin_GetServerName;
    pFuncs->SetServerMaxPlayers = &Plugin_SetServerMaxPlayers;
    pFuncs->GetServerMaxPlayers = &Plugin_GetServerMaxPlayers;
    pFuncs->SetServerPassword = &Plugin_SetServerPassword;
    pFuncs->GetServerPassword = &Plugin_GetServerPassword;
    pFuncs->SetServerGameModeText = &Plugin_SetServerGameModeText;
    pFuncs->GetServerGameModeText = &Plugin_GetServerGameModeText;
    pFuncs->SetServerOption = &Plugin_SetServerOption;
    pFuncs->GetServerOption = &Plugin_GetServerOption;
    pFuncs->SetWorldBounds = &Plugin_SetWorldBounds;
    pFuncs->GetWorldBounds = &Plugin_GetWorldBounds;
    pFuncs->SetWorldFadeSettings = &Plugin_SetWorldFadeSettings;
    pFuncs->GetWorldFadeSettings = &Plugin_GetWorldFadeSettings;
    pFuncs->SetWorldTimeRate = &Plugin_SetWorldTimeRate;
    pFuncs->GetWorldTimeRate = &Plugin_GetWorldTimeRate;
    pFuncs->SetWorldHour = &Plugin_SetWorldHour;
    pFuncs->GetWorldHour = &Plugin_GetWorldHour;
    pFuncs->SetWorldMinute = &Plugin_SetWorldMinute;
    pFuncs->GetWorldMinute = &Plugin_GetWorldMinute;
    pFuncs->SetWorldStateByte = &Plugin_SetWorldStateByte;
    pFuncs->GetWorldStateByte = &Plugin_GetWorldStateByte;
    pFuncs->SetWorldFloatSetting1 = &Plugin_SetWorldFloatSetting1;
    pFuncs->GetWorldFloatSetting1 = &Plugin_GetWorldFloatSetting1;
    pFuncs->SetWorldFloatSetting2 = &Plugin_SetWorldFloatSetting2;
    pFuncs->GetWorldFloatSetting2 = &Plugin_GetWorldFloatSetting2;
    pFuncs->SetWorldFloatSetting3 = &Plugin_SetWorldFloatSetting3;
    pFuncs->GetWorldFloatSetting3 = &Plugin_GetWorldFloatSetting3;
    pFuncs->SetWorldFloatSetting4 = &Plugin_SetWorldFloatSetting4;
    pFuncs->GetWorldFloatSetting4 = &Plugin_GetWorldFloatSetting4;
    pFuncs->SetWorldByteSetting = &Plugin_SetWorldByteSetting;
    pFuncs->GetWorldByteSetting = &Plugin_GetWorldByteSetting;
    pFuncs->SetVehicleRespawnHeight = &Plugin_SetVehicleRespawnHeight;
    pFuncs->GetVehicleRespawnHeight = &Plugin_GetVehicleRespawnHeight;
}
