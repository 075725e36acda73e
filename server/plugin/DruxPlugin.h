/* The plugin interface: the one header a plugin includes. It compiles as C (C11) and as C++.
 *
 * A plugin is a shared library that exports DruxPluginInit. The server calls it once at start-up with the
 * function table, the plugin's callback table (zeroed) and its info record; the plugin fills in the
 * callbacks it handles, sets apiMajorVersion and apiMinorVersion to 2 and 0, and returns non-zero to take
 * part. The three records stay valid for the life of the process and belong to the server.
 *
 * Every function of the table leaves a PluginError code behind, which GetLastPluginError reads; a function
 * without a value of its own returns that code. Texts a plugin passes are only formatted where the
 * parameter is called format.
 *
 * During DruxPluginInit the server object does not exist yet. Only slots 0 and 2 to 10 work there (the
 * version, the plugin bookkeeping and exports, plugin commands, the server time, LogMessage and
 * GetLastPluginError); every other slot changes nothing and returns its failure value with error 8
 * (RequestDenied).
 *
 * At shutdown OnServerShutdown is raised first; then OnPlayerDisconnect is raised for every player still
 * connected (reason TimedOut, in slot order), while the player's id, name and address can still be read.
 *
 * Building a plugin: compile it as a shared library against this folder and export DruxPluginInit, e.g.
 *   cc -shared -fPIC -fvisibility=hidden -I server/plugin -o run/plugins/mymode.so mymode.c
 * (#include "DruxPlugin.h"; PluginFuncList.h and PluginCallbackList.h beside it are part of the header).
 */
#ifndef DRUX_PLUGIN_H
#define DRUX_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#define DRUX_PLUGIN_API_MAJOR 2
#define DRUX_PLUGIN_API_MINOR 0
#define DRUX_PLUGIN_INIT_NAME "DruxPluginInit"

#if defined(_WIN32)
#define DRUX_PLUGIN_EXPORT __declspec(dllexport)
#else
#define DRUX_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define DRUX_PLUGIN_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define DRUX_PLUGIN_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Enumerations: scoped in C++ (PluginError::None), prefixed in C (PluginError_None); the type is the
 * fixed-width integer given, in both languages. */
#ifdef __cplusplus
#define DRUX_PLUGIN_ENUM_BEGIN(Name, Type) enum class Name : Type {
#define DRUX_PLUGIN_ENUM_VALUE(Name, Value, Number) Value = Number,
#define DRUX_PLUGIN_ENUM_END(Name, Type) };
#else
#define DRUX_PLUGIN_ENUM_BEGIN(Name, Type) enum {
#define DRUX_PLUGIN_ENUM_VALUE(Name, Value, Number) Name##_##Value = Number,
#define DRUX_PLUGIN_ENUM_END(Name, Type) }; typedef Type Name;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The last-error code of the function table. */
DRUX_PLUGIN_ENUM_BEGIN(PluginError, uint32_t)
    DRUX_PLUGIN_ENUM_VALUE(PluginError, None, 0)                /* the call succeeded */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, NoSuchEntity, 1)        /* no entity, marker, stream, bind or plugin with that id */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, BufferTooSmall, 2)      /* the buffer holds the text cut to fit */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, InputTooLarge, 3)       /* a text was too long */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, ArgumentOutOfRange, 4)  /* an argument outside its range */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, NullArgument, 5)        /* a required pointer was NULL */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, PoolFull, 6)            /* nothing was created */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, InvalidName, 7)         /* the new player name was refused */
    DRUX_PLUGIN_ENUM_VALUE(PluginError, RequestDenied, 8)       /* refused, or the server object does not exist yet */
DRUX_PLUGIN_ENUM_END(PluginError, uint32_t)

/* The pool type of OnEntityPoolChange and CheckEntityExists (passed as int32_t). */
DRUX_PLUGIN_ENUM_BEGIN(EntityPoolType, int32_t)
    DRUX_PLUGIN_ENUM_VALUE(EntityPoolType, Vehicle, 1)
    DRUX_PLUGIN_ENUM_VALUE(EntityPoolType, Object, 2)
    DRUX_PLUGIN_ENUM_VALUE(EntityPoolType, Pickup, 3)
    DRUX_PLUGIN_ENUM_VALUE(EntityPoolType, RadioStream, 4)
    DRUX_PLUGIN_ENUM_VALUE(EntityPoolType, Marker, 7)
    DRUX_PLUGIN_ENUM_VALUE(EntityPoolType, Checkpoint, 8)
DRUX_PLUGIN_ENUM_END(EntityPoolType, int32_t)

/* A player's state: GetPlayerState and OnPlayerStateChange. */
DRUX_PLUGIN_ENUM_BEGIN(PluginPlayerState, int32_t)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerState, OnFoot, 1)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerState, Aiming, 2)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerState, Driver, 3)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerState, Passenger, 4)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerState, NotSpawned, 8)
DRUX_PLUGIN_ENUM_END(PluginPlayerState, int32_t)

/* The reason of OnPlayerDisconnect. */
DRUX_PLUGIN_ENUM_BEGIN(PluginDisconnectReason, uint8_t)
    DRUX_PLUGIN_ENUM_VALUE(PluginDisconnectReason, TimedOut, 0)
    DRUX_PLUGIN_ENUM_VALUE(PluginDisconnectReason, Quit, 1)
    DRUX_PLUGIN_ENUM_VALUE(PluginDisconnectReason, KickedOrBanned, 2)
    DRUX_PLUGIN_ENUM_VALUE(PluginDisconnectReason, Crashed, 3)
    DRUX_PLUGIN_ENUM_VALUE(PluginDisconnectReason, ProbableCheating, 4)
DRUX_PLUGIN_ENUM_END(PluginDisconnectReason, uint8_t)

/* The update type of OnPlayerUpdate. */
DRUX_PLUGIN_ENUM_BEGIN(PluginPlayerUpdate, int32_t)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerUpdate, OnFoot, 0)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerUpdate, Aim, 1)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerUpdate, Driver, 2)
    DRUX_PLUGIN_ENUM_VALUE(PluginPlayerUpdate, Passenger, 3)
DRUX_PLUGIN_ENUM_END(PluginPlayerUpdate, int32_t)

/* The update type of OnVehicleUpdate. */
DRUX_PLUGIN_ENUM_BEGIN(PluginVehicleUpdate, int32_t)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleUpdate, DriverSync, 0)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleUpdate, UnoccupiedSync, 1)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleUpdate, Position, 2)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleUpdate, Health, 4)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleUpdate, Colours, 5)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleUpdate, Rotation, 6)
DRUX_PLUGIN_ENUM_END(PluginVehicleUpdate, int32_t)

/* GetVehicleSyncType. */
DRUX_PLUGIN_ENUM_BEGIN(PluginVehicleSyncType, int32_t)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleSyncType, None, 0)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleSyncType, Driver, 1)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleSyncType, Passenger, 3)
    DRUX_PLUGIN_ENUM_VALUE(PluginVehicleSyncType, NearbyPlayer, 4)
DRUX_PLUGIN_ENUM_END(PluginVehicleSyncType, int32_t)

/* One per plugin, owned by the server; structSize, pluginId and name are written before the init runs. */
typedef struct PluginInfo {
    uint32_t structSize;      /* 48 */
    int32_t pluginId;         /* the load index, from 0 */
    char name[32];            /* the name as listed in the plugins setting, terminated */
    uint32_t pluginVersion;   /* the plugin's own; the server never reads it */
    uint16_t apiMajorVersion; /* the plugin must set DRUX_PLUGIN_API_MAJOR */
    uint16_t apiMinorVersion; /* the plugin must set DRUX_PLUGIN_API_MINOR */
} PluginInfo;

/* Owned by the plugin; GetServerSettings fills every field but structSize. */
typedef struct ServerSettings {
    uint32_t structSize;
    char serverName[128]; /* terminated; a longer name is cut to 127 characters */
    uint32_t maxPlayers;
    uint32_t port;
    uint32_t flags;       /* always 0 */
} ServerSettings;

/* One per plugin, owned by the server and zeroed before the init runs; NULL means the event is not
 * handled. The server reads each slot afresh at every event, so a plugin may change them at any time. */
typedef struct PluginCallbacks {
    uint32_t structSize; /* sizeof(PluginCallbacks) as the server was built */
#define PLUGIN_CALLBACK(ret, name, args) ret (*name) args;
#include "PluginCallbackList.h"
#undef PLUGIN_CALLBACK
} PluginCallbacks;

/* The one function table, shared by every plugin and filled before the first plugin loads. */
typedef struct PluginFuncs {
    uint32_t structSize; /* sizeof(PluginFuncs) as the server was built */
#define PLUGIN_SLOT(ret, name, args, fail) ret (*name) args;
#include "PluginFuncList.h"
#undef PLUGIN_SLOT
} PluginFuncs;

/* Slot indexes, in table order. */
enum {
#define PLUGIN_SLOT(ret, name, args, fail) PluginFuncIndex_##name,
#include "PluginFuncList.h"
#undef PLUGIN_SLOT
    DRUX_PLUGIN_FUNC_COUNT
};
enum {
#define PLUGIN_CALLBACK(ret, name, args) PluginCallbackIndex_##name,
#include "PluginCallbackList.h"
#undef PLUGIN_CALLBACK
    DRUX_PLUGIN_CALLBACK_COUNT
};

/* The init export of every plugin library. */
typedef uint32_t (*DruxPluginInitFunc)(PluginFuncs* funcs, PluginCallbacks* callbacks, PluginInfo* info);
DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* funcs, PluginCallbacks* callbacks, PluginInfo* info);

#ifdef __cplusplus
}
#endif

/* The layout is the interface: a plugin built elsewhere must agree with it byte for byte. */
DRUX_PLUGIN_STATIC_ASSERT(DRUX_PLUGIN_FUNC_COUNT == 276, "the function table has 276 slots");
DRUX_PLUGIN_STATIC_ASSERT(DRUX_PLUGIN_CALLBACK_COUNT == 44, "the callback table has 44 slots");
DRUX_PLUGIN_STATIC_ASSERT(sizeof(PluginInfo) == 48, "PluginInfo is 48 bytes");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginInfo, pluginId) == 4, "PluginInfo.pluginId at 4");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginInfo, name) == 8, "PluginInfo.name at 8");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginInfo, pluginVersion) == 40, "PluginInfo.pluginVersion at 40");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginInfo, apiMajorVersion) == 44, "PluginInfo.apiMajorVersion at 44");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginInfo, apiMinorVersion) == 46, "PluginInfo.apiMinorVersion at 46");
DRUX_PLUGIN_STATIC_ASSERT(sizeof(ServerSettings) == 144, "ServerSettings is 144 bytes");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(ServerSettings, serverName) == 4, "ServerSettings.serverName at 4");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(ServerSettings, maxPlayers) == 132, "ServerSettings.maxPlayers at 132");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(ServerSettings, port) == 136, "ServerSettings.port at 136");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(ServerSettings, flags) == 140, "ServerSettings.flags at 140");
/* The size word is padded to a pointer, so slot n lies at sizeof(void*) * (n + 1). */
DRUX_PLUGIN_STATIC_ASSERT(sizeof(PluginCallbacks) == (sizeof(void*) == 8 ? 360 : 180), "PluginCallbacks size");
DRUX_PLUGIN_STATIC_ASSERT(sizeof(PluginFuncs) == (sizeof(void*) == 8 ? 2216 : 1108), "PluginFuncs size");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginCallbacks, OnServerInitialise) == sizeof(void*), "first callback slot");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginFuncs, GetServerVersion) == sizeof(void*), "first function slot");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginCallbacks, OnServerPerformanceReport) == 44 * sizeof(void*), "last callback slot");
DRUX_PLUGIN_STATIC_ASSERT(offsetof(PluginFuncs, IsObjectFlagBit1Set) == 276 * sizeof(void*), "last function slot");

#endif /* DRUX_PLUGIN_H */
