/* A test plugin that drives the object functions of the table from the commands clients send.
 * A command is a name and up to eight numbers, e.g. "create 1337 1 0 0 10 255" or "alpha 0 500 1000";
 * after each call the plugin logs the call's code and what the matching getters return:
 *   "[objects] NAME CODE VALUES"
 * The object callbacks are logged as "[object-event] NAME ARGS". "trap EVENT" arms a trap: on the next
 * callback of that event the plugin deletes the object it names and logs what it still reads of it,
 * "[object-event] trapped EVENT CODE MODEL MODELCODE EXISTS". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static PluginFuncs* s_pFuncs;

enum
{
    TRAP_NONE,
    TRAP_SHOT,
    TRAP_TOUCH,
    TRAP_CREATED,
    TRAP_DELETED,
};
static const char* const s_aszTrapNames[] = {"none", "shot", "touch", "created", "deleted"};
static int s_nTrap = TRAP_NONE;

static void Trip(int nEvent, int32_t objectId)
{
    if (s_nTrap != nEvent)
        return;
    s_nTrap = TRAP_NONE;
    uint32_t eDelete = (uint32_t)s_pFuncs->DeleteObject(objectId);
    int32_t nModel = s_pFuncs->GetObjectModel(objectId);
    uint32_t eModel = (uint32_t)s_pFuncs->GetLastPluginError();
    s_pFuncs->LogMessage("[object-event] trapped %s %u %d %u %d", s_aszTrapNames[nEvent], eDelete, (int)nModel, eModel,
                         (int)s_pFuncs->CheckEntityExists(EntityPoolType_Object, objectId));
}

/* Everything a plugin reads of an object in one line, each value with its code. */
static void LogInfo(int32_t o)
{
    int32_t nModel = s_pFuncs->GetObjectModel(o);
    uint32_t eModel = (uint32_t)s_pFuncs->GetLastPluginError();
    int32_t nWorld = s_pFuncs->GetObjectWorld(o);
    uint32_t eWorld = (uint32_t)s_pFuncs->GetLastPluginError();
    int32_t nAlpha = s_pFuncs->GetObjectAlpha(o);
    uint32_t eAlpha = (uint32_t)s_pFuncs->GetLastPluginError();
    int nBit0 = (int)s_pFuncs->IsObjectFlagBit0Set(o);
    uint32_t eBit0 = (uint32_t)s_pFuncs->GetLastPluginError();
    int nBit1 = (int)s_pFuncs->IsObjectFlagBit1Set(o);
    uint32_t eBit1 = (uint32_t)s_pFuncs->GetLastPluginError();
    float x = 7.0f, y = 7.0f, z = 7.0f;
    uint32_t ePos = (uint32_t)s_pFuncs->GetObjectPosition(o, &x, &y, &z);
    s_pFuncs->LogMessage("[objects] info %d model %d %u world %d %u alpha %d %u bits %d %u %d %u pos %.2f %.2f %.2f %u "
                         "exists %d",
                         (int)o, (int)nModel, eModel, (int)nWorld, eWorld, (int)nAlpha, eAlpha, nBit0, eBit0, nBit1,
                         eBit1, x, y, z, ePos, (int)s_pFuncs->CheckEntityExists(EntityPoolType_Object, o));
}

/* Every object slot of this plugin's range on an id that may name nothing: each result and code. */
static void Probe(int32_t o)
{
    char szLine[256];
    int n = snprintf(szLine, sizeof(szLine), "[objects] probe %d", (int)o);
#define PROBE(call)                                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        int32_t nResult = (int32_t)(call);                                                                   \
        n += snprintf(szLine + n, sizeof(szLine) - (size_t)n, " %d/%u", (int)nResult,                        \
                      (unsigned)s_pFuncs->GetLastPluginError());                                             \
    } while (0)
    PROBE(s_pFuncs->DeleteObject(o));
    PROBE(s_pFuncs->IsObjectStreamedForPlayer(o, 0));
    PROBE(s_pFuncs->GetObjectModel(o));
    PROBE(s_pFuncs->SetObjectWorld(o, 3));
    PROBE(s_pFuncs->GetObjectWorld(o));
    PROBE(s_pFuncs->SetObjectAlpha(o, 10, 100));
    PROBE(s_pFuncs->GetObjectAlpha(o));
    PROBE(s_pFuncs->SetObjectFlagBit0(o, 1));
    PROBE(s_pFuncs->IsObjectFlagBit0Set(o));
    PROBE(s_pFuncs->SetObjectFlagBit1(o, 1));
    PROBE(s_pFuncs->IsObjectFlagBit1Set(o));
#undef PROBE
    s_pFuncs->LogMessage("%s", szLine);
}

/* Creates objects at the point until the pool refuses; the count, the last result and its code. */
static void Fill(const TestCommand* c)
{
    int32_t nCount = 0, nId;
    while ((nId = s_pFuncs->CreateObject(1, 1, ArgF32(c, 0), ArgF32(c, 1), ArgF32(c, 2), 255)) >= 0)
        ++nCount;
    s_pFuncs->LogMessage("[objects] fill %d %d %u", (int)nCount, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
}

static int32_t GetBit0(int32_t o)
{
    return s_pFuncs->IsObjectFlagBit0Set(o);
}

static int32_t GetBit1(int32_t o)
{
    return s_pFuncs->IsObjectFlagBit1Set(o);
}

static PluginError SetBit0(int32_t o, int32_t v)
{
    return s_pFuncs->SetObjectFlagBit0(o, (uint8_t)v);
}

static PluginError SetBit1(int32_t o, int32_t v)
{
    return s_pFuncs->SetObjectFlagBit1(o, (uint8_t)v);
}

/* Runs one command; 0 for a name it does not know. */
static int Run(const TestCommand* c)
{
    const char* n = c->szName;
    int32_t o = ArgI32(c, 0);
    const TestNumberSetter aSetters[] = {
        {"world", s_pFuncs->SetObjectWorld, s_pFuncs->GetObjectWorld},
        {"bit0", SetBit0, GetBit0},
        {"bit1", SetBit1, GetBit1},
    };
    if (RunTestNumberSetter(s_pFuncs, "objects", aSetters, (int)(sizeof(aSetters) / sizeof(aSetters[0])), c))
        return 1;
    if (strcmp(n, "create") == 0) /* create MODEL WORLD X Y Z ALPHA */
    {
        int32_t nId = s_pFuncs->CreateObject(ArgI32(c, 0), ArgI32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                             ArgI32(c, 5));
        s_pFuncs->LogMessage("[objects] %s %d %u", n, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
    }
    else if (strcmp(n, "fill") == 0) /* fill X Y Z */
        Fill(c);
    else if (strcmp(n, "delete") == 0)
        s_pFuncs->LogMessage("[objects] %s %u", n, (unsigned)s_pFuncs->DeleteObject(o));
    else if (strcmp(n, "info") == 0)
        LogInfo(o);
    else if (strcmp(n, "probe") == 0)
        Probe(o);
    else if (strcmp(n, "alpha") == 0) /* alpha ID ALPHA FADE */
    {
        uint32_t e = (uint32_t)s_pFuncs->SetObjectAlpha(o, ArgI32(c, 1), ArgU32(c, 2));
        s_pFuncs->LogMessage("[objects] %s %u %d", n, e, (int)s_pFuncs->GetObjectAlpha(o));
    }
    else if (strcmp(n, "streamed") == 0) /* streamed ID PLAYER */
    {
        int32_t nResult = s_pFuncs->IsObjectStreamedForPlayer(o, ArgI32(c, 1));
        s_pFuncs->LogMessage("[objects] %s %u %d", n, (unsigned)s_pFuncs->GetLastPluginError(), (int)nResult);
    }
    else if (strcmp(n, "teleport") == 0) /* teleport PLAYER X Y Z */
        s_pFuncs->LogMessage("[objects] %s %u", n,
                             (unsigned)s_pFuncs->SetPlayerPosition(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)));
    else if (strcmp(n, "trap") == 0) /* trap EVENT */
    {
        s_nTrap = (o > TRAP_NONE && o <= TRAP_DELETED) ? o : TRAP_NONE;
        s_pFuncs->LogMessage("[objects] %s %s", n, s_aszTrapNames[s_nTrap]);
    }
    else
        return 0;
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "objects", playerId, text, Run);
    return 1;
}

static void OnObjectShot(int32_t objectId, int32_t playerId, int32_t weaponId)
{
    s_pFuncs->LogMessage("[object-event] shot %d %d %d", (int)objectId, (int)playerId, (int)weaponId);
    Trip(TRAP_SHOT, objectId);
}

static void OnObjectTouched(int32_t objectId, int32_t playerId)
{
    s_pFuncs->LogMessage("[object-event] touch %d %d", (int)objectId, (int)playerId);
    Trip(TRAP_TOUCH, objectId);
}

static void OnEntityPoolChange(int32_t poolType, int32_t entityId, uint8_t deleted)
{
    if (poolType != EntityPoolType_Object)
        return;
    s_pFuncs->LogMessage("[object-event] pool %d %d", (int)entityId, (int)deleted);
    Trip(deleted ? TRAP_DELETED : TRAP_CREATED, entityId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    return 1;
}
